/*
 * Turns the arguments into a TCommandLine that says whether to run, print a text or refuse, and
 * answers the cases that do not run. AnswerBeforeDisplay takes the raw arguments of main, so Qt's
 * options are still among them; ReadCommandLine first strips those, then calls itself on the rest.
 * What is left is read in order, and the result either lets the program go on or becomes printed
 * text and an exit code.
 */
#include "CommandLine.h"

#include "core/arithmetic/ErrorText.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

const char* const Usage =
    "usage: kivotel [Qt options] [--reset-settings] [--] [PATCH-FILE]\n"
    "Shows a bicubic Hermite surface patch in axonometry, driven from a control\n"
    "panel: the standard patch, or the one PATCH-FILE holds.\n"
    "  --reset-settings  forget the palette, the look, the last folder and the\n"
    "                    windows' places kept from earlier runs\n"
    "  --                what follows is the patch file, even if it begins with -\n"
    "  -h, --help        this text;  --version  the version\n"
    "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n";

// The usage follows the problem, so the user sees both at once.
TCommandLine Refused(const QString& Problem)
{
    TCommandLine Line;
    Line.Action = TCommandLine::Refuse;
    Line.Text = "kivotel: " + Problem + "\n" + Usage;
    return Line;
}

// Qt's own options, which QApplication takes out of the arguments wherever
// they stand (before or after "--"), with one dash or two: those of Qt's
// core, GUI and widgets and of its X11 platform. Those of Valued take the
// argument after them as their value; those of Prefixed carry it after '='.
const char* const Valued[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                              "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "style",
                              "stylesheet", "qmljsdebugger", "display", "name", "visual"};
const char* const Flags[] = {"reverse", "testability", "widgetcount", "qdevel", "qdebug", "nograb", "dograb"};
const char* const Prefixed[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The arguments as they are once Qt has taken its options out. A valued
// option with nothing after it goes into Dangling.
QStringList WithoutQtOptions(const QStringList& Arguments, QString& Dangling)
{
    QStringList Left;
    for (int K = 0; K < Arguments.size(); ++K) {
        const QString& Argument = Arguments[K];
        // "--name" as "-name"; "--" itself is no option of Qt's.
        const QString Name = Argument.startsWith("--") ? Argument.mid(2)
                             : Argument.startsWith('-') ? Argument.mid(1)
                                                        : QString();
        const auto Is = [&Name](const char* Option) { return Name == QLatin1String(Option); };
        const auto Starts = [&Name](const char* Option) { return Name.startsWith(QLatin1String(Option)); };
        // Kept as they are: plain arguments, "-" and "--", whose Name is empty, and anything with
        // three dashes or more.
        if (Name.isEmpty() || Name.startsWith('-')) {
            Left.append(Argument);
        } else if (std::any_of(std::begin(Valued), std::end(Valued), Is)) {
            // The option is kept as typed, dashes included, for the message.
            if (K + 1 == Arguments.size())
                Dangling = Argument;
            // Skips the value whatever it looks like: in "-style --help" both go, and no help is
            // printed.
            ++K;
        } else if (std::none_of(std::begin(Flags), std::end(Flags), Is)
                   && std::none_of(std::begin(Prefixed), std::end(Prefixed), Starts)) {
            // An option unknown here stays in, for ReadCommandLine to recognise or refuse.
            Left.append(Argument);
        }
    }
    return Left;
}

} // namespace

TCommandLine ReadCommandLine(const QStringList& Arguments, bool QtOptionsLeft)
{
    if (QtOptionsLeft) {
        QString Dangling;
        const TCommandLine Line = ReadCommandLine(WithoutQtOptions(Arguments, Dangling));
        // A missing value is reported only if the rest would run, so "--help -style" still prints
        // the help and an earlier refusal keeps its own message.
        if (Line.Action == TCommandLine::Run && !Dangling.isEmpty())
            return Refused("option '" + QString::fromStdString(PlainText(Dangling.toStdString())) + "' needs a value");
        return Line;
    }
    TCommandLine Line;
    QStringList Files;
    bool Options = true;
    for (const QString& Argument : Arguments) {
        // Only the first "--" ends the options; a second one counts as a file name.
        if (Options && Argument == "--") {
            Options = false;
        } else if (Options && (Argument == "--help" || Argument == "-h")) {
            // Returns at once, so order matters: "--help --other" prints the help, while "--other
            // --help" is refused.
            Line.Action = TCommandLine::PrintHelp;
            Line.Text = Usage;
            return Line;
        } else if (Options && Argument == "--version") {
            Line.Action = TCommandLine::PrintVersion;
            Line.Text = "kivotel " KIVOTEL_VERSION "\n";
            return Line;
        } else if (Options && Argument == "--reset-settings") {
            // Reading goes on, as this option can stand beside a patch file.
            Line.ResetSettings = true;
        } else if (Options && Argument.size() > 1 && Argument.startsWith('-')) {
            // A lone "-" does not come here, being one character long; it is taken as a file name.
            return Refused("unknown option '" + QString::fromStdString(PlainText(Argument.toStdString())) + "'");
        } else {
            Files.append(Argument);
        }
    }
    // Counted only after the loop, so "a b --help" still prints the help.
    if (Files.size() > 1)
        return Refused(QString("one patch file at most, not %1").arg(Files.size()));
    // An empty argument passes the loop as a file, and is refused here so that it is not mistaken
    // for no file given.
    if (!Files.isEmpty() && Files.first().isEmpty())
        return Refused("the patch file's name is empty");
    if (!Files.isEmpty())
        Line.PatchFile = Files.first();
    return Line;
}

int AnswerCommandLine(const TCommandLine& Line)
{
    const bool Refused = Line.Action == TCommandLine::Refuse;
    // fputs adds no line end; the texts bring their own.
    std::fputs(Line.Text.toLocal8Bit().constData(), Refused ? stderr : stdout);
    // Exit code 2 marks a refused command line; help and version count as success.
    return Refused ? 2 : 0;
}

std::optional<int> AnswerBeforeDisplay(int Count, char* Arguments[])
{
    QStringList Given;
    // Starts at 1, past the program's name.
    for (int K = 1; K < Count; ++K)
        Given.append(QString::fromLocal8Bit(Arguments[K]));
    const TCommandLine Early = ReadCommandLine(Given, true);
    // No value means go on and run; 0 could not say so, being the exit code after the help.
    if (Early.Action == TCommandLine::Run)
        return std::nullopt;
    return AnswerCommandLine(Early);
}

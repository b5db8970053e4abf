#include "CommandLine.h"

#include "core/ErrorText.h"

#include <cstdio>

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

TCommandLine Refused(const QString& Problem)
{
    TCommandLine Line;
    Line.Action = TCommandLine::Refuse;
    Line.Text = "kivotel: " + Problem + "\n" + Usage;
    return Line;
}

} // namespace

TCommandLine ReadCommandLine(const QStringList& Arguments, bool QtOptionsLeft)
{
    TCommandLine Line;
    QStringList Files;
    bool Options = true;
    for (const QString& Argument : Arguments) {
        if (Options && Argument == "--") {
            Options = false;
        } else if (Options && (Argument == "--help" || Argument == "-h")) {
            Line.Action = TCommandLine::PrintHelp;
            Line.Text = Usage;
            return Line;
        } else if (Options && Argument == "--version") {
            Line.Action = TCommandLine::PrintVersion;
            Line.Text = "kivotel " KIVOTEL_VERSION "\n";
            return Line;
        } else if (Options && Argument == "--reset-settings") {
            Line.ResetSettings = true;
        } else if (QtOptionsLeft) {
            continue;
        } else if (Options && Argument.size() > 1 && Argument.startsWith('-')) {
            return Refused("unknown option '" + QString::fromStdString(PlainText(Argument.toStdString())) + "'");
        } else {
            Files.append(Argument);
        }
    }
    if (QtOptionsLeft)
        return {};
    if (Files.size() > 1)
        return Refused(QString("one patch file at most, not %1").arg(Files.size()));
    if (!Files.isEmpty() && Files.first().isEmpty())
        return Refused("the patch file's name is empty");
    if (!Files.isEmpty())
        Line.PatchFile = Files.first();
    return Line;
}

int AnswerCommandLine(const TCommandLine& Line)
{
    const bool Refused = Line.Action == TCommandLine::Refuse;
    std::fputs(Line.Text.toLocal8Bit().constData(), Refused ? stderr : stdout);
    return Refused ? 2 : 0;
}

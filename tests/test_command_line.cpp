// The viewer's command line: what each form of it asks for, and the real
// program's answers to help, version and arguments it cannot take: printed,
// with the status, before any window is made; help and the version with no
// display to be reached.
#include "viewer/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ReadsEachForm)
{
    using A = TCommandLine::TAction;
    const struct {
        QStringList Arguments;
        A Action;
        bool Reset;
        QString File;
        const char* Text; // a part of the text printed
    } Cases[] = {
        {{}, A::Run, false, "", ""},
        {{"patches/folded.json"}, A::Run, false, "patches/folded.json", ""},
        {{"--reset-settings", "p.json"}, A::Run, true, "p.json", ""},
        {{"p.json", "--reset-settings"}, A::Run, true, "p.json", ""},
        {{"--", "--help"}, A::Run, false, "--help", ""},       // a file named --help
        {{"--", "-"}, A::Run, false, "-", ""},
        {{"-"}, A::Run, false, "-", ""},                        // a file named -
        {{"--help"}, A::PrintHelp, false, "", "usage: kivotel"},
        {{"-h", "--bogus"}, A::PrintHelp, false, "", "--reset-settings"},
        {{"p.json", "--version"}, A::PrintVersion, false, "", "kivotel " KIVOTEL_VERSION "\n"},
        {{"--bogus"}, A::Refuse, false, "", "kivotel: unknown option '--bogus'\nusage:"},
        {{"-x", "--help"}, A::Refuse, false, "", "unknown option '-x'"},
        {{"--reset"}, A::Refuse, false, "", "unknown option '--reset'"},
        {{"--\x1b[2J"}, A::Refuse, false, "", "unknown option '--\\x1b[2J'"}, // shown, not obeyed
        {{"a.json", "b.json"}, A::Refuse, false, "", "one patch file at most, not 2"},
        {{"a.json", "--", "b.json"}, A::Refuse, false, "", "one patch file at most"},
        {{""}, A::Refuse, false, "", "the patch file's name is empty"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TCommandLine Line = ReadCommandLine(Case.Arguments);
        EXPECT_EQ(Line.Action, Case.Action);
        EXPECT_EQ(Line.ResetSettings, Case.Reset);
        EXPECT_EQ(Line.PatchFile, Case.File);
        EXPECT_TRUE(Line.Text.contains(Case.Text)) << Line.Text.toStdString();
    }
}

// Before Qt has taken out its options, which it takes wherever they stand,
// with one dash or two, some with a value: everything is answered, Qt's
// options passed over, so that no refusal waits for a display.
TEST(CommandLine, ReadsTheArgumentsBeforeQtHasItsOptions)
{
    using A = TCommandLine::TAction;
    const struct {
        QStringList Arguments;
        A Action;
        QString File;
        const char* Text; // a part of the text printed
    } Cases[] = {
        {{"-platform", "offscreen", "--help"}, A::PrintHelp, "", "usage: kivotel"},
        {{"--style", "fusion", "--version"}, A::PrintVersion, "", "kivotel "},
        {{"--platform", "offscreen", "a.json"}, A::Run, "a.json", ""},
        {{"a.json", "-qwindowtitle", "b.json", "-reverse"}, A::Run, "a.json", ""}, // a title, not a file
        {{"-style=fusion", "--stylesheet", "s.qss", "-display", ":0", "a.json"}, A::Run, "a.json", ""},
        {{"-qmljsdebugger=port:1", "--nograb", "-name", "n", "-visual", "33", "a.json"}, A::Run, "a.json", ""},
        {{"--", "-reverse"}, A::Run, "", ""},                   // Qt's, even after --
        {{"-style", "--help"}, A::Run, "", ""},                 // a style's name
        {{"--", "--help"}, A::Run, "--help", ""},
        {{"-style", "fusion", "a.json", "b.json"}, A::Refuse, "", "kivotel: one patch file at most, not 2\nusage:"},
        {{"--no-such-option"}, A::Refuse, "", "kivotel: unknown option '--no-such-option'\nusage:"},
        {{"-platform", "offscreen", "-sync"}, A::Refuse, "", "unknown option '-sync'"},
        {{"---style", "fusion"}, A::Refuse, "", "unknown option '---style'"},
        {{"a.json", "-platform"}, A::Refuse, "", "kivotel: option '-platform' needs a value\nusage:"},
        {{"--help", "-platform"}, A::PrintHelp, "", "usage: kivotel"},
        {{"-x", "--help"}, A::Refuse, "", "unknown option '-x'"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TCommandLine Line = ReadCommandLine(Case.Arguments, true);
        EXPECT_EQ(Line.Action, Case.Action);
        EXPECT_FALSE(Line.ResetSettings);
        EXPECT_EQ(Line.PatchFile, Case.File);
        EXPECT_TRUE(Line.Text.contains(Case.Text)) << Line.Text.toStdString();
    }
}

// The program itself: each answer on its stream with its status, and the
// other stream empty; where no display can be reached, as every answer and
// refusal comes before one is needed.
TEST(CommandLine, TheProgramAnswersAndEnds)
{
    const struct {
        QStringList Arguments;
        int Status;
        const char* Output;
        const char* Errors;
    } Cases[] = {
        {{"--help"}, 0, "usage: kivotel [Qt options] [--reset-settings] [--] [PATCH-FILE]\n", ""},
        {{"-platform", "offscreen", "--version"}, 0, "kivotel " KIVOTEL_VERSION "\n", ""},
        {{"--no-such-option"}, 2, "", "kivotel: unknown option '--no-such-option'\nusage: kivotel"},
        {{"--bogus", "-platform", "xcb"}, 2, "", "kivotel: unknown option '--bogus'\nusage: kivotel"},
        {{"--platform", "offscreen", "a.json", "b.json"}, 2, "", "kivotel: one patch file at most, not 2\n"},
        {{"a.json", "-style", "fusion", "b.json"}, 2, "", "kivotel: one patch file at most, not 2\n"},
        {{"a.json", "-display"}, 2, "", "kivotel: option '-display' needs a value\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        QProcess Program;
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("QT_QPA_PLATFORM", "xcb");
        Environment.insert("DISPLAY", ":9999"); // none is needed
        Environment.remove("WAYLAND_DISPLAY");
        Program.setProcessEnvironment(Environment);
        Program.start(KIVOTEL_VIEWER, Case.Arguments);
        ASSERT_TRUE(Program.waitForFinished(30000));
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Program.exitCode(), Case.Status);
        const QString Output = QString::fromLocal8Bit(Program.readAllStandardOutput());
        const QString Errors = QString::fromLocal8Bit(Program.readAllStandardError());
        for (const auto& [Printed, Expected] : {std::pair{Output, Case.Output}, std::pair{Errors, Case.Errors}}) {
            if (*Expected == '\0')
                EXPECT_TRUE(Printed.isEmpty()) << Printed.toStdString();
            else
                EXPECT_TRUE(Printed.contains(Expected)) << Printed.toStdString();
        }
    }
}

} // namespace

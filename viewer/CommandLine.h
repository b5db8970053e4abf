// What the viewer's command line asks for, besides Qt's own options
// (-platform, -style and the like).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct TCommandLine {
    enum TAction {
        Run,         // start the viewer
        PrintHelp,   // Text on standard output, then end with status 0
        PrintVersion,
        Refuse       // Text on standard error, then end with status 2
    };
    TAction Action = Run;
    bool ResetSettings = false;
    QString PatchFile; // empty: the standard patch
    QString Text;
};

// Reads the arguments after the program's name: --reset-settings, -h or
// --help, --version, and at most one patch file; "--" makes what follows
// the file's name even where it begins with a dash. With QtOptionsLeft, the
// arguments as the program got them, before Qt has taken out its options
// (-platform NAME, -style=NAME, --reverse and the rest, which it takes
// wherever they stand): those are passed over as Qt takes them, and all else
// is read, so that help, the version and a refusal need no display; a
// valued option of Qt's with nothing after it is refused too.
TCommandLine ReadCommandLine(const QStringList& Arguments, bool QtOptionsLeft = false);

// Prints help or the version on standard output, a refusal on standard
// error; the program's exit status for it.
int AnswerCommandLine(const TCommandLine& Line);

// The program's arguments (main's) read before the application is made,
// Qt's options passed over: help, the version or a refusal answered, with
// no display needed, and the exit status given; none when the program is to
// run.
std::optional<int> AnswerBeforeDisplay(int Count, char* Arguments[]);

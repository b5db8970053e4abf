// What the fuzz targets share: a failed check ends the run with a message
// (libFuzzer then saves the input), and a QApplication on Qt's offscreen
// platform for the targets that need widgets.
#pragma once

#include "tests/Headless.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void Fail(const std::string& What)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool Holds, const std::string& What)
{
    if (!Holds)
        Fail(What);
}

// Shows a text with its unprintable bytes escaped.
inline std::string Shown(const std::string& Text)
{
    std::string Out;
    for (const unsigned char C : Text) {
        if (C >= 0x20 && C < 0x7F && C != '\\') {
            Out += char(C);
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02x", C);
            Out += Escape;
        }
    }
    return Out;
}

// The application object, made once for the whole run. Qt sees none of
// libFuzzer's options.
inline void StartOffscreenApplication()
{
    static int Argc = 1;
    static char Name[] = "kivotel-fuzz";
    static char* Argv[] = {Name, nullptr};
    UseOffscreenPlatform();
    // Qt's notes, such as a font without the tables for some script, are
    // no finding; a fuzz run would print them by the thousand.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication* App = new QApplication(Argc, Argv);
    (void)App;
}

// For the fuzz targets that need widgets: a QApplication on Qt's offscreen
// platform.
#pragma once

#include "FuzzSupport.h"
#include "../tests/Headless.h"

#include <QApplication>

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

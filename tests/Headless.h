// What a test or a benchmark of the windows needs when no one looks: Qt's
// offscreen platform, and the process's resident memory.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <fstream>
#include <string>

// Must run before the QApplication is made.
inline void UseOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) { // Qt wants one, private to us
        static QTemporaryDir Runtime;
        QFile::setPermissions(Runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
    }
}

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long StatusKiB(const std::string& Field)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.compare(0, Field.size() + 1, Field + ":") == 0)
            return std::stol(Line.substr(Field.size() + 1));
    return -1;
}

// Test entry: a QApplication on the offscreen platform for the widgets, and
// the test program refusing to end before GoogleTest reports its result.
#include "EarlyExit.h"
#include "Headless.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    // The program's settings in a folder of the test's own, never the user's.
    QTemporaryDir Settings;
    qputenv("XDG_CONFIG_HOME", Settings.path().toLocal8Bit());
    QApplication App(argc, argv);
    RefuseEarlyExit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

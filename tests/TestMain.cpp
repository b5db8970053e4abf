// Test entry: a QApplication on the offscreen platform for the widgets, and
// the test program refusing to end before GoogleTest reports its result.
#include "EarlyExit.h"
#include "Headless.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    UseOffscreenPlatform();
    QApplication App(argc, argv);
    RefuseEarlyExit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

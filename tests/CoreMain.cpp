// Test entry of the tests without windows: GoogleTest's own main, with the
// test program refusing to end before GoogleTest reports its result.
#include "EarlyExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    RefuseEarlyExit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

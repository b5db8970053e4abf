// A test program that ends itself in the middle of a test with status 0, as a
// test that reaches the program's real ending would. Built only to show that
// CTest counts it as failed (its test is registered with WILL_FAIL), while a
// death test, whose child is meant to end, still passes.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EndsHalfway, WithStatusZero)
{
    std::exit(0);
}

TEST(DeathTest, ItsChildMayEnd)
{
    for (const char* Style : {"fast", "threadsafe"}) {
        GTEST_FLAG_SET(death_test_style, Style);
        EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "") << Style;
        EXPECT_EXIT(std::quick_exit(3), ::testing::ExitedWithCode(3), "") << Style;
    }
}

} // namespace

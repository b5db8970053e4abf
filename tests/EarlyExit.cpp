#include "EarlyExit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Plain data only: the handler may run while other objects are destroyed.
bool Running = false;
pid_t Owner = 0;     // the process that runs the tests, not a death test's child
char Test[512] = ""; // the test running, or empty between tests

void Refuse()
{
    if (!Running || getpid() != Owner)
        return;
    std::fprintf(stderr,
                 "\nThe test program ended before GoogleTest reported its result%s%s: "
                 "a test must not end the process.\n",
                 Test[0] ? ", in " : "", Test);
    std::fflush(stderr);
    _exit(1);
}

class TEarlyExitListener : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { Running = true; }
    void OnTestStart(const ::testing::TestInfo& Info) override
    {
        std::snprintf(Test, sizeof Test, "%s.%s", Info.test_suite_name(), Info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Test[0] = '\0'; }
    // Every test has run and its result is known.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { Running = false; }
};

} // namespace

void RefuseEarlyExit(int argc, char** argv)
{
    for (int K = 1; K < argc; ++K)
        if (std::strstr(argv[K], "gtest_internal_run_death_test"))
            return;
    Owner = getpid();
    std::atexit(Refuse);
    std::at_quick_exit(Refuse);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TEarlyExitListener);
}

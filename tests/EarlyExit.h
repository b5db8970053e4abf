// A test program must not end before GoogleTest reports its result: a test
// that reaches std::exit(0) would otherwise end the program with status 0,
// and CTest would count every test not yet run, and the one running, as
// passed.
#pragma once

// Makes an ending of the process between the start of the tests and
// GoogleTest's report of their result (std::exit or std::quick_exit, from a
// test, a fixture or anything they call) end it with status 1 instead, naming
// the test that was running. Called by every test program's main before
// InitGoogleTest. A death test's child, which is meant to end, is left alone.
void RefuseEarlyExit(int argc, char** argv);

// The program's ending at once, as the Exit command has it.
#pragma once

#include <functional>

// Ends the process at once with ExitCode, or hands ExitCode to EndingStandIn
// while that is set (and then returns).
void EndProgram(int ExitCode);

// Where the program's ending goes instead of std::exit; tests record it
// here, so that a test goes on past an Exit.
extern std::function<void(int ExitCode)> EndingStandIn;

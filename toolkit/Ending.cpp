/*
 * Ends the process through std::exit unless a replacement function is set.
 */
#include "Ending.h"

#include <cstdlib>

std::function<void(int ExitCode)> EndingStandIn;

void EndProgram(int ExitCode)
{
    if (EndingStandIn) {
        EndingStandIn(ExitCode);
        return;
    }
    std::exit(ExitCode);
}

// The native full redraw that bench/web_speed.py sets the web page's
// against, through the same call: the model's session, Start, then the
// picture drawn again (the raster cleared and the whole picture drawn, as a
// change of angle draws it) Count times; prints the mean milliseconds of one.
#include "model/Session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const int Count = argc > 1 ? std::atoi(argv[1]) : 2000;
    TSession Session;
    Session.Start();
    const auto Begin = std::chrono::steady_clock::now();
    for (int I = 0; I < Count; ++I)
        Session.Redraw();
    const std::chrono::duration<double, std::milli> Time = std::chrono::steady_clock::now() - Begin;
    std::printf("%.6f\n", Time.count() / Count);
    return 0;
}

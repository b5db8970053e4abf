// The native full redraw that bench/web_speed.py sets the web page's
// against: the start-up picture drawn, then the raster cleared and the whole
// picture drawn again Count times; prints the mean milliseconds of one.
#include "core/Picture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    const int Count = argc > 1 ? std::atoi(argv[1]) : 2000;
    TPicture Picture;
    Picture.Draw(Startup::View);
    const auto Begin = std::chrono::steady_clock::now();
    for (int I = 0; I < Count; ++I)
        Picture.Scene.Redraw();
    const std::chrono::duration<double, std::milli> Time = std::chrono::steady_clock::now() - Begin;
    std::printf("%.6f\n", Time.count() / Count);
    return 0;
}

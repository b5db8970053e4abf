// The native turning step that bench/web_speed.py sets the web page's
// against, through the same model: the session with the look given and
// Start pressed, then the view turned a degree on and back Count times, one
// redraw a step, as the page's angle keys turn it; smooth lines drawn by
// cairo over the raster, as the desktop draws them (the page has the browser
// draw them from the SVG figure instead). Prints the mean milliseconds of a
// step.
//
// usage: kivotel-web-native plain|hidden-removed|shaded|smooth|all-three [COUNT]
#include "model/Session.h"
#include "render/RasterFigure.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct TNamedLook {
    const char* Name;
    TLook Look;
};

const TNamedLook Looks[] = {
    {"plain", {}},
    {"hidden-removed", {THiddenLines::Remove, TSurfaceFill::None, false}},
    {"shaded", {THiddenLines::Show, TSurfaceFill::Shaded, false}},
    {"smooth", {THiddenLines::Show, TSurfaceFill::None, true}},
    {"all-three", {THiddenLines::Remove, TSurfaceFill::Shaded, true}},
};

} // namespace

int main(int argc, char* argv[])
{
    const TNamedLook* Chosen = nullptr;
    for (const auto& Named : Looks)
        if (argc > 1 && std::strcmp(argv[1], Named.Name) == 0)
            Chosen = &Named;
    const int Count = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (!Chosen || Count <= 0) {
        std::fprintf(stderr, "usage: kivotel-web-native plain|hidden-removed|shaded|smooth|all-three [COUNT]\n");
        return 2;
    }
    try {
        TSession Session;
        Session.SetSmoothDrawer(DrawRasterFigure);
        Session.SetLook(Chosen->Look);
        Session.Start();
        const int Alfa = int(Startup::View.Alfa), Beta = int(Startup::View.Beta);
        const auto Begin = std::chrono::steady_clock::now();
        for (int I = 0; I < Count; ++I)
            Session.SetAngles(I % 2 == 0 ? Alfa + 1 : Alfa, Beta);
        const std::chrono::duration<double, std::milli> Time = std::chrono::steady_clock::now() - Begin;
        std::printf("%.6f\n", Time.count() / Count);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "kivotel-web-native: %s\n", Error.what());
        return 1;
    }
    return 0;
}

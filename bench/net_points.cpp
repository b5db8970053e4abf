// kivotel-net-points: the points of the standard patch's net as the scene
// evaluates them, the parameters stepped from 0 by 0.05 as it steps them,
// written as "x y z" lines: one block of 21 points of constant u per line of
// the net, blocks apart by an empty line (gnuplot's grid data, which splot
// draws as the net of both families of curves). A comment line first gives
// the colour the scene draws the net in, as #rrggbb.
#include "core/arithmetic/FloatMath.h"
#include "core/drawing/Palette.h"
#include "core/geometry/Patch.h"

#include <cstdio>

int main()
{
    const TColour Net = DefaultPalette.Net;
    std::printf("# net colour #%02x%02x%02x\n", Net.Red, Net.Green, Net.Blue);
    constexpr double Step = 0.05;
    const auto Within = [](double Parameter) { return 1 + Extended(Step) >= Parameter; };
    const auto Next = [](double Parameter) { return Stored(Extended(Parameter) + Step); };
    for (double u = 0; Within(u); u = Next(u)) {
        for (double v = 0; Within(v); v = Next(v)) {
            TPoint3D P;
            SurfacePoint(StandardPatch, u, v, P);
            std::printf("%.17g %.17g %.17g\n", P.x, P.y, P.z);
        }
        std::printf("\n");
    }
    return 0;
}

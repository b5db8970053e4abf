// The start-up scene, defined once: a 500 x 505 raster, white, drawn on with
// a pen 2 pixels wide, the standard patch, angles 20 and 30 and the world
// window -300, 300, -300. The viewer, the renderer, the tests, the benchmarks
// and the fuzzers all start from here.
#pragma once

#include "core/geometry/Patch.h"
#include "core/drawing/Raster.h"
#include "core/drawing/RasterTarget.h"
#include "core/drawing/Scene.h"

#include <cstdint>

// What a picture is drawn with, besides the patch.
struct TViewSettings {
    double Alfa = 20; // horizontal viewing angle, degrees
    double Beta = 30; // vertical viewing angle, degrees
    double X1 = -300; // world window: left, right and bottom edge
    double X2 = 300;
    double Y1 = -300;
};

namespace Startup {
constexpr std::int32_t Width = 500;
constexpr std::int32_t Height = 505;
constexpr std::int32_t PenWidth = 2;
inline constexpr TViewSettings View{};
} // namespace Startup

// What Start does, on any scene: the world window and the angles stored, the
// table filled from Patch, the target cleared and the whole picture drawn.
void DrawView(TScene& Scene, const TViewSettings& Settings, const TPatch& Patch);

// The view window's raster and the scene that draws onto it, as the program
// starts: the raster white, every number of the scene zero.
class TPicture {
public:
    TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TRaster Raster;
    TRasterTarget Target{Raster};
    TScene Scene{Target};

    // What Start does, onto the raster: DrawView.
    void Draw(const TViewSettings& Settings, const TPatch& Patch = StandardPatch);
};

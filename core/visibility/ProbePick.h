// Which point of the patch a pixel of the picture shows: where a click puts
// the probe.
#pragma once

#include "core/drawing/Look.h"
#include "core/drawing/Scene.h"
#include "core/visibility/Occlusion.h"

#include <optional>

class TProbePick {
public:
    // The point of the patch nearest the viewer that the scene's last
    // picture shows at the raster position (Column, Row), pixel centres at
    // whole numbers: where the patch folds over itself, the one in front, as
    // the hidden lines tell it (TOcclusion::FrontAt). None where the patch
    // does not reach, or before the scene has drawn.
    std::optional<TPatchPoint> At(const TScene& Scene, double Column, double Row);

private:
    // What hides what, for the table and the projection it was worked out
    // for, kept while they stay.
    TOcclusion Occlusion;
    bool Viewed = false;
    TAxonometry Axes{};
    double Scale = 0;
};

// The colours of a picture.
#pragma once

#include "Geometry.h"

struct TPalette {
    TColour Background; // what the raster is filled with before each picture
    TColour TangentU;   // the tangent vectors along u
    TColour TangentV;   // the tangent vectors along v
    TColour Net;        // the isoparametric curves
};

inline constexpr TPalette DefaultPalette{
    {255, 255, 255},
    {0, 150, 0},
    {150, 0, 0},
    {0, 0, 200},
};

// The colours of a picture.
#pragma once

#include "Geometry.h"

#include <string>

struct TPalette {
    TColour Background; // what the raster is filled with before each picture
    TColour TangentU;   // the tangent vectors along u
    TColour TangentV;   // the tangent vectors along v
    TColour Net;        // the isoparametric curves
};

// Dark green and dark red tangents, a blue net.
inline constexpr TPalette DefaultPalette{
    {255, 255, 255},
    {0, 150, 0},
    {150, 0, 0},
    {0, 0, 200},
};

// For every eye: red against green is the pair most people with a
// colour-vision deficiency cannot tell apart, so the tangents are Okabe and
// Ito's bluish green (along u) and vermillion (along v), the net their blue.
inline constexpr TPalette SafePalette{
    {255, 255, 255},
    {0, 158, 115},
    {213, 94, 0},
    {0, 114, 178},
};

// The palettes by the names the renderer and figures use: "default", "safe".
inline const TPalette* PaletteNamed(const std::string& Name)
{
    if (Name == "default")
        return &DefaultPalette;
    if (Name == "safe")
        return &SafePalette;
    return nullptr;
}

inline std::string PaletteName(const TPalette& Palette)
{
    return Palette.Net == SafePalette.Net ? "safe" : "default";
}

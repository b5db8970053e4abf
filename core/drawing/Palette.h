// The colours of a picture.
#pragma once

#include "core/geometry/Geometry.h"

#include <cstdint>
#include <string>

struct TPalette {
    TColour Background; // what the raster is filled with before each picture
    TColour TangentU;   // the tangent vectors along u
    TColour TangentV;   // the tangent vectors along v
    TColour Net;        // the isoparametric curves
    TColour FrontSide;  // the shaded patch where the side that u and v turn
                        // counter-clockwise faces the viewer
    TColour BackSide;   // and where the other side does
    TColour Twist;      // the twist vectors, when shown
    TColour ControlNet; // the Bezier control net, when shown
};

// Dark green and dark red tangents, a blue net; a warm sand and a cool grey
// for the two sides of the patch. The twists are magenta, apart in hue from
// the tangents and the net; the control net a dark grey, apart from every
// hue by being none.
inline constexpr TPalette DefaultPalette{
    {255, 255, 255},
    {0, 150, 0},
    {150, 0, 0},
    {0, 0, 200},
    {250, 226, 164},
    {196, 200, 222},
    {190, 0, 190},
    {90, 90, 90},
};

// For every eye: red against green is the pair most people with a
// colour-vision deficiency cannot tell apart, so the tangents are Okabe and
// Ito's bluish green (along u) and vermillion (along v), the net their blue.
// The two sides are their yellow and their sky blue, lightened, which stay
// apart in hue for every common deficiency and in lightness for all. The
// twists are their reddish purple, which Okabe and Ito chose to stay apart
// from their vermillion, bluish green and blue for every common deficiency;
// the control net a dark grey, told by lightness and by its dashes.
inline constexpr TPalette SafePalette{
    {255, 255, 255},
    {0, 158, 115},
    {213, 94, 0},
    {0, 114, 178},
    {246, 232, 130},
    {150, 196, 232},
    {204, 121, 167},
    {90, 90, 90},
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

// A line's colour for its hidden parts: Share of the way to the background,
// Share from 0 to 1.
inline TColour Lightened(TColour Colour, TColour Background, double Share = 0.6)
{
    const auto Mix = [Share](int From, int To) { return std::uint8_t(From + (To - From) * Share + 0.5); };
    return {Mix(Colour.Red, Background.Red), Mix(Colour.Green, Background.Green),
            Mix(Colour.Blue, Background.Blue)};
}

// A side's tint lit from the viewer: Facing is the cosine between the
// surface's normal and the direction towards the viewer (0 edge-on, 1 face
// on); a face seen edge-on keeps 65 % of its tint, light enough that the
// net stays clear of it.
inline TColour Lit(TColour Tint, double Facing)
{
    const double Light = 0.65 + 0.35 * (Facing < 0 ? 0 : Facing > 1 ? 1 : Facing);
    const auto Scale = [Light](int Channel) { return std::uint8_t(Channel * Light + 0.5); };
    return {Scale(Tint.Red), Scale(Tint.Green), Scale(Tint.Blue)};
}

inline std::string PaletteName(const TPalette& Palette)
{
    return Palette.Net == SafePalette.Net ? "safe" : "default";
}

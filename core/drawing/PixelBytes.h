// One pixel's three bytes as the raster holds them.
#pragma once

#include "core/geometry/Geometry.h"

#include <cstdint>
#include <cstring>

// One pixel's three bytes, blue, green and red, written with two stores.
class TPixelBytes {
public:
    explicit TPixelBytes(TColour Colour) : Red(Colour.Red)
    {
        const std::uint8_t Low[2] = {Colour.Blue, Colour.Green};
        std::memcpy(&BlueGreen, Low, 2);
    }
    void Put(std::uint8_t* At) const
    {
        std::memcpy(At, &BlueGreen, 2);
        At[2] = Red;
    }

private:
    std::uint16_t BlueGreen;
    std::uint8_t Red;
};

// The value types every layer shares: points in space and in the drawing
// plane, pixel positions, and colours.
#pragma once

#include <cstdint>

// A point or vector in space.
struct TPoint3D {
    double x, y, z;
};

// A point of the drawing plane; x grows to the right, y upward.
struct TPoint2D {
    double x, y;
};

// A pixel position: column X from the left, row Y from the top.
struct TScreenPoint {
    std::int32_t X, Y;
};

struct TColour {
    std::uint8_t Red, Green, Blue;
};

constexpr bool operator==(TColour A, TColour B)
{
    return A.Red == B.Red && A.Green == B.Green && A.Blue == B.Blue;
}
constexpr bool operator!=(TColour A, TColour B)
{
    return !(A == B);
}

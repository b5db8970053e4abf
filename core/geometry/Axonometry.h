// The orthographic axonometry: the images in the drawing plane of the unit
// vectors along x, y and z, built from two viewing angles.
#pragma once

#include "core/arithmetic/FloatMath.h"
#include "core/geometry/Geometry.h"
#include "core/arithmetic/QuickExtended.h"

struct TAxonometry {
    // All zero until the first SetAxonometry: every point then projects to 0, 0.
    TPoint2D AxisX{}, AxisY{}, AxisZ{};

    // The images for a horizontal angle Alfa (the direction of view in the
    // xy plane, from the x axis towards the y axis) and a vertical angle
    // Beta (its elevation), in degrees. An angle of 0 is a division by zero,
    // raised before any image changes.
    void SetAxonometry(double Alfa, double Beta);

    // The image of P into Q; false where a coordinate is too large for a
    // 64-bit real, where Project faults.
    bool Projects(TPoint3D P, TPoint2D& Q) const
    {
#ifdef __EMSCRIPTEN__
        if (QuickExtended::SumOfProducts(AxisX.x, P.x, AxisY.x, P.y, AxisZ.x, P.z, Q.x)
            && QuickExtended::SumOfProducts(AxisX.y, P.x, AxisY.y, P.y, AxisZ.y, P.z, Q.y))
            return true;
#endif
        Q.x = double(Extended(AxisX.x) * P.x + Extended(AxisY.x) * P.y + Extended(AxisZ.x) * P.z);
        Q.y = double(Extended(AxisX.y) * P.x + Extended(AxisY.y) * P.y + Extended(AxisZ.y) * P.z);
        return !std::isinf(Q.x) && !std::isinf(Q.y);
    }
    // The image, as a store of each sum: a sum too large is an overflow.
    void Project(TPoint3D P, TPoint2D& Q) const
    {
        if (!Projects(P, Q))
            throw EFloatError(FloatFault::Overflow);
    }
};

// Difference := B - A.
void VectorFromTo(TPoint3D A, TPoint3D B, TPoint3D& Difference);
double DotProduct(TPoint3D A, TPoint3D B);
double VectorLength(TPoint3D A);

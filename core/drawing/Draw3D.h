// The view: the world window and its mapping, the axonometric projection, and
// the primitives that draw space segments and polylines onto a target.
#pragma once

#include "core/geometry/Axonometry.h"
#include "core/drawing/DrawTarget.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Keyed.h"
#include "core/geometry/WorldWindow.h"

#include <cstdint>

constexpr int PolyCapacity = 801;
using TPolyPoints = TPoint3D[PolyCapacity];

class TDraw3D {
public:
    explicit TDraw3D(TDrawTarget& Target) : Target(Target) {}

    // Every number is zero until it is set.
    TWorldWindow Window;     // the mapping: ScaleX, ScaleY, OffsetX, OffsetY
    TAxonometry Axonometry;  // the axis images: AxisX, AxisY, AxisZ
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0; // the world window's edges
    std::int32_t PenWidth = 1;             // of the pen that PenLine3D draws with

    TDrawTarget& Target;

    // The mapping of X1..X2 x Y1..Y2 onto the target's pixels. It does not
    // change the four edge fields.
    void SetWindow(double X1, double X2, double Y1, double Y2);
    std::int32_t ScreenX(double x) const { return Window.ScreenX(x); }
    std::int32_t ScreenY(double y) const { return Window.ScreenY(y); }

    // The projection for the angles. Every point kept for this picture is
    // forgotten, its projection and its pixel.
    void SetAxonometry(double Alfa, double Beta)
    {
        Projected.Clear();
        Target.ForgetPoints();
        Axonometry.SetAxonometry(Alfa, Beta);
    }
    void Project(TPoint3D P, TPoint2D& Q) const { Axonometry.Project(P, Q); }

    // The projected segment A-B in one-pixel lines: nothing at all when
    // either end falls outside the picture.
    void Line3D(TPoint3D A, TPoint3D B, TColour Colour);
    // Count - 1 segments from Points[0] through Points[Count - 1], each drawn
    // or left out on its own; nothing for a Count below 2 or above the
    // buffer's capacity. Reads no entry at or beyond Count. Keys, if given,
    // name the points: within one picture the same key is the same point,
    // projected once.
    void Polyline3D(const TPolyPoints& Points, std::uint16_t Count, TColour Colour,
                    const TPointKey* Keys = nullptr);
    // The net of Side x Side points (Grid[i * Side + k] its point (i, k),
    // Side at most TDrawTarget::NetSideCapacity) handed to the target in one
    // call, as Polyline3D would draw its curves along i, then along k, with
    // the keys i * Side + k. False, with nothing drawn, where a point cannot
    // be projected: drawn curve by curve, the fault comes where it belongs.
    bool Net3D(const TPoint3D* Grid, int Side, TColour Colour);
    // The projected segment A-B with the pen, clipped to the picture.
    void PenLine3D(TPoint3D A, TPoint3D B, TColour Colour);

private:
    TPoint2D ProjectOnce(const TPoint3D& P, TPointKey Key);
    TKeyed<TPoint2D> Projected;
};

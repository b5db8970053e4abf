#include "core/drawing/Draw3D.h"

void TDraw3D::SetWindow(double X1, double X2, double Y1, double Y2)
{
    Window.SetWindow(X1, X2, Y1, Y2, Target.Width(), Target.Height());
    Target.SetWindow(Window);
}

// Both ends are projected, A first, before the target maps them.
void TDraw3D::Line3D(TPoint3D A, TPoint3D B, TColour Colour)
{
    TPoint2D QA, QB;
    Project(A, QA);
    Project(B, QB);
    Target.StartPolyline(QA, NoKey, Colour);
    Target.PolylineTo(QB, NoKey);
    Target.EndPolyline();
}

TPoint2D TDraw3D::ProjectOnce(const TPoint3D& P, TPointKey Key)
{
    TPoint2D Q;
    if (!Projected.Find(Key, Q)) {
        Project(P, Q);
        Projected.Keep(Key, Q);
    }
    return Q;
}

// As Line3D for each segment in turn: a point is projected and mapped when
// its segment first needs it, so a point that cannot be placed stops the
// drawing at the same segment, with the same fault. The points are projected
// first, up to the first that faults, and the target is handed them in one
// call: a point it cannot map comes before any later point's projection, as
// drawing segment by segment has it, and a projection's fault is raised once
// the points before it are drawn. (Both ends of the first segment are
// projected before either is mapped.)
void TDraw3D::Polyline3D(const TPolyPoints& Points, std::uint16_t Count, TColour Colour,
                         const TPointKey* Keys)
{
    if (Count < 2 || Count > PolyCapacity)
        return;
    TPoint2D Plane[PolyCapacity];
    int Projected = 0;
    try {
        for (; Projected < Count; ++Projected)
            Plane[Projected] = ProjectOnce(Points[Projected], Keys ? Keys[Projected] : NoKey);
    } catch (const EFloatError&) {
        if (Projected >= 2)
            Target.Polyline(Plane, Keys, Projected, Colour);
        throw;
    }
    Target.Polyline(Plane, Keys, Count, Colour);
}

bool TDraw3D::Net3D(const TPoint3D* Grid, int Side, TColour Colour)
{
    if (Side < 1 || Side > TDrawTarget::NetSideCapacity)
        return false;
    TPoint2D Plane[TDrawTarget::NetSideCapacity * TDrawTarget::NetSideCapacity];
    for (int n = 0; n < Side * Side; ++n)
        if (!Axonometry.Projects(Grid[n], Plane[n]))
            return false;
    Target.Net(Plane, Side, Colour);
    return true;
}

void TDraw3D::PenLine3D(TPoint3D A, TPoint3D B, TColour Colour)
{
    TPoint2D QA, QB;
    Project(A, QA);
    Project(B, QB);
    Target.PenLine(QA, QB, Colour, PenWidth);
}

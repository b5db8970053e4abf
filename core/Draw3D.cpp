#include "Draw3D.h"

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
// drawing at the same segment, with the same fault.
void TDraw3D::Polyline3D(const TPolyPoints& Points, std::uint16_t Count, TColour Colour,
                         const TPointKey* Keys)
{
    if (Count < 2 || Count > PolyCapacity)
        return;
    const auto Key = [Keys](int k) { return Keys ? Keys[k] : NoKey; };
    const TPoint2D First = ProjectOnce(Points[0], Key(0));
    const TPoint2D Second = ProjectOnce(Points[1], Key(1));
    Target.StartPolyline(First, Key(0), Colour);
    Target.PolylineTo(Second, Key(1));
    for (int k = 2; k < Count; ++k)
        Target.PolylineTo(ProjectOnce(Points[k], Key(k)), Key(k));
    Target.EndPolyline();
}

void TDraw3D::PenLine3D(TPoint3D A, TPoint3D B, TColour Colour)
{
    TPoint2D QA, QB;
    Project(A, QA);
    Project(B, QB);
    Target.PenLine(QA, QB, Colour, PenWidth);
}

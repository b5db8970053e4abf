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
    Target.StartPolyline(QA, Colour);
    Target.PolylineTo(QB);
    Target.EndPolyline();
}

// As Line3D for each segment in turn: a point is projected and mapped when
// its segment first needs it, so a point that cannot be placed stops the
// drawing at the same segment, with the same fault.
void TDraw3D::Polyline3D(const TPolyPoints& Points, std::uint16_t Count, TColour Colour)
{
    if (Count < 2 || Count > PolyCapacity)
        return;
    TPoint2D First, Next;
    Project(Points[0], First);
    Project(Points[1], Next);
    Target.StartPolyline(First, Colour);
    Target.PolylineTo(Next);
    for (int k = 2; k < Count; ++k) {
        Project(Points[k], Next);
        Target.PolylineTo(Next);
    }
    Target.EndPolyline();
}

void TDraw3D::PenLine3D(TPoint3D A, TPoint3D B, TColour Colour)
{
    TPoint2D QA, QB;
    Project(A, QA);
    Project(B, QB);
    Target.PenLine(QA, QB, Colour, PenWidth);
}

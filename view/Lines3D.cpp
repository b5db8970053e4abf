// Space segments and polylines: project, map to pixels, draw.
#include "Graph3d_2005.h"

#include <algorithm>

// Both ends projected (A, then B), then mapped: A's column and row, B's
// column and row.
void TDraw3D::EndPixels(TPoint3D A, TPoint3D B, TScreenPoint& PA, TScreenPoint& PB) const
{
    TPoint2D QA, QB;
    Project(A, QA);
    Project(B, QB);
    PA.X = ScreenX(QA.x);
    PA.Y = ScreenY(QA.y);
    PB.X = ScreenX(QB.x);
    PB.Y = ScreenY(QB.y);
}

void TDraw3D::Line3D(TPoint3D A, TPoint3D B, std::uint8_t Red, std::uint8_t Green,
                     std::uint8_t Blue)
{
    TScreenPoint PA, PB;
    EndPixels(A, B, PA, PB);
    PixelLine(PA, PB, Red, Green, Blue);
}

void TDraw3D::Polyline3D(const TPolyPoints& Points, std::uint16_t Count, std::uint8_t Red,
                         std::uint8_t Green, std::uint8_t Blue)
{
    if (Count > PolyCapacity)
        return; // beyond the buffer: refused
    TPolyPoints Copy;
    std::copy(std::begin(Points), std::end(Points), std::begin(Copy));
    for (int k = 0; k + 1 < Count; ++k)
        Line3D(Copy[k], Copy[k + 1], Red, Green, Blue);
}

void TDraw3D::PenLine3D(TPoint3D A, TPoint3D B, std::uint8_t Red, std::uint8_t Green,
                        std::uint8_t Blue)
{
    TScreenPoint PA, PB;
    EndPixels(A, B, PA, PB);
    TCanvas& Canvas = Image->Canvas;
    Canvas.Pen.Color = Red + 256u * Green + 65536u * Blue;
    Canvas.MoveTo(PA.X, PA.Y);
    Canvas.LineTo(PB.X, PB.Y);
}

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

TScreenPoint TDraw3D::Pixel(TPoint3D P) const
{
    TPoint2D Q;
    Project(P, Q);
    const std::int32_t X = ScreenX(Q.x);
    return {X, ScreenY(Q.y)};
}

void TDraw3D::Line3D(TPoint3D A, TPoint3D B, std::uint8_t Red, std::uint8_t Green,
                     std::uint8_t Blue)
{
    TScreenPoint PA, PB;
    EndPixels(A, B, PA, PB);
    PixelLine(PA, PB, Red, Green, Blue);
}

// Draws from a copy of the first Count points taken on entry, segment after
// segment as Line3D draws them. Each point is projected and mapped once, when
// its segment first needs it: for the first segment both ends are projected,
// then both mapped, as EndPixels does; each later segment projects and maps
// its far end, its near end being the one just drawn. So a point that cannot
// be placed stops the drawing at the same segment, with the same fault, as
// Line3D called for each segment would.
void TDraw3D::Polyline3D(const TPolyPoints& Points, std::uint16_t Count, std::uint8_t Red,
                         std::uint8_t Green, std::uint8_t Blue)
{
    if (Count > PolyCapacity)
        return; // beyond the buffer: refused
    if (Count < 2)
        return;
    TPoint3D Copy[PolyCapacity]; // entries 0 to Count - 1 only
    std::copy_n(std::begin(Points), Count, Copy);

    const TLineTarget Target = LineTarget(Red, Green, Blue);
    TScreenPoint Near, Far;
    EndPixels(Copy[0], Copy[1], Near, Far);
    DrawPixelLine(Target, Near, Far);
    for (int k = 2; k < Count; ++k) {
        Near = Far;
        Far = Pixel(Copy[k]);
        DrawPixelLine(Target, Near, Far);
    }
}

void TDraw3D::MapPoints(const TPoint3D* Points, int Count, TScreenPoint* Pixels) const
{
    for (int k = 0; k < Count; ++k)
        Pixels[k] = Pixel(Points[k]);
}

void TDraw3D::PixelPolyline(const TScreenPoint* Pixels, int Count, std::uint8_t Red,
                            std::uint8_t Green, std::uint8_t Blue)
{
    if (Count < 2)
        return;
    const TLineTarget Target = LineTarget(Red, Green, Blue);
    for (int k = 0; k + 1 < Count; ++k)
        DrawPixelLine(Target, Pixels[k], Pixels[k + 1]);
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

// Whether a point is hidden: the cells near it tried against its depth.
#include "core/visibility/Occlusion.h"
#include "core/visibility/OcclusionMath.h"

using namespace OcclusionMath;

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

bool TOcclusion::BucketAt(double X, double Y, int& Column, int& Row) const
{
    if (!Prepared)
        return false;
    const double Cx = (X - MinX) * BucketsPerX, Cy = (Y - MinY) * BucketsPerY;
    if (!(Cx >= 0 && Cy >= 0 && Cx <= Grid && Cy <= Grid))
        return false;
    Row = std::min(int(Cy), Grid - 1);
    Column = std::min(int(Cx), Grid - 1);
    return true;
}

bool TOcclusion::HiddenAt(double X, double Y, double Depth, TSkip Skip, bool OnNet, int OwnEdge) const
{
    int Column = 0, Row = 0;
    if (!BucketAt(X, Y, Column, Row))
        return false;
    const int Bucket = Row * Grid + Column;
    if (OnNet && Shortcuts) {
        if (!Layered(Column, Column, Row, Row))
            return false;
        if (OwnEdge != NoEdge && SingleLayerAt(X, Y, Bucket, OwnEdge))
            return false;
    }
    const std::int16_t* It = BucketCells.data() + BucketStart[std::size_t(Bucket)];
    const std::int16_t* End = BucketCells.data() + BucketStart[std::size_t(Bucket) + 1];
    const double Behind = Depth + Eps;
    // A cell whose key is above this one's is nearer than Behind by
    // less than the widening of the bounds, and is behind the point.
    const int Key = FrontKey(Behind - KeyMargin);
    // The bounds as floats: widened by far more than a float rounds the
    // point by, they still hold every cell that may cover it.
    const float Xf = float(X), Yf = float(Y), Behindf = float(Behind);
    for (; It != End; ++It) {
        const TCellBox& Box = Boxes[std::size_t(*It)];
        const bool Nearer = Box.Front > Behindf;
        if (!(Nearer & (Xf >= Box.Left) & (Xf <= Box.Right) & (Yf >= Box.Bottom) & (Yf <= Box.Top))) {
            if (!Nearer && FrontKeys[std::size_t(*It)] > Key && Shortcuts)
                break; // neither this cell nor any after it is nearer the viewer
            continue;
        }
        const int a = *It / Cells, b = *It % Cells;
        if (a >= Skip.ILo && a <= Skip.IHi && b >= Skip.JLo && b <= Skip.JHi)
            continue;
        const TVertex& P00 = Vertices[std::size_t(a) * Side + b];
        const TVertex& P10 = Vertices[std::size_t(a + 1) * Side + b];
        const TVertex& P11 = Vertices[std::size_t(a + 1) * Side + b + 1];
        const TVertex& P01 = Vertices[std::size_t(a) * Side + b + 1];
        // Two triangles a cell, both turning as u and v do; those seen
        // edge-on cover nothing.
        const TVertex* const Halves[2][3] = {{&P00, &P10, &P11}, {&P00, &P11, &P01}};
        const std::uint8_t Covering = Covers[std::size_t(*It)];
        for (int Half = 0; Half < 2; ++Half) {
            if (!(Covering >> Half & 1))
                continue;
            const TVertex &A = *Halves[Half][0], &B = *Halves[Half][1], &C = *Halves[Half][2];
            if (std::max({A.Depth, B.Depth, C.Depth}) <= Depth + Eps)
                continue;
            TTrianglePoint At;
            if (OnTriangle(A, B, C, X, Y, At) && At.Depth > Depth + Eps)
                return true;
        }
    }
    return false;
}

void TOcclusion::SetShown(double X0, double X1, double Y0, double Y1)
{
    ShownX0 = std::min(X0, X1), ShownX1 = std::max(X0, X1);
    ShownY0 = std::min(Y0, Y1), ShownY1 = std::max(Y0, Y1);
}

bool TOcclusion::Shown(double X, double Y) const
{
    // Beyond the widest pen and the narrowing of a change by far.
    const double Margin = 16 / Pixels;
    return X >= ShownX0 - Margin && X <= ShownX1 + Margin && Y >= ShownY0 - Margin && Y <= ShownY1 + Margin;
}

bool TOcclusion::NetPointHidden(bool ConstantU, int Line, double Position, bool OnlyShown) const
{
    if (!Prepared)
        return false;
    const int Per = Cells / NetSteps;
    const int Fixed = std::clamp(Line, 0, NetSteps) * Per;
    const double Along = std::clamp(Position, 0.0, double(NetSteps)) * Per;
    const int Low = std::min(int(Along), Cells - 1);
    const double f = Along - Low;
    const auto Index = [ConstantU, Fixed](int k) {
        return ConstantU ? std::size_t(Fixed) * Side + k : std::size_t(k) * Side + Fixed;
    };
    const TVertex &A = Vertices[Index(Low)], &B = Vertices[Index(Low + 1)];
    const double X = A.X + (B.X - A.X) * f, Y = A.Y + (B.Y - A.Y) * f, D = A.Depth + (B.Depth - A.Depth) * f;
    if (OnlyShown && !Shown(X, Y))
        return false;
    // The cells the point lies on: it is on the mesh there.
    const int Lo = f == 0 ? Low - 1 : Low, Hi = Low;
    const TSkip Near{ConstantU ? Fixed - 1 : Lo, ConstantU ? Fixed : Hi, ConstantU ? Lo : Fixed - 1,
                     ConstantU ? Hi : Fixed};
    // Inside the outline the own cells cover all round the point; on an
    // edge of it, one side (which edge: see Outline); at its corners and
    // the net's ends, they are not looked at.
    int OwnEdge = -1;
    if (Fixed == 0 || Fixed == Cells) {
        const int Leg = ConstantU ? (Fixed == 0 ? 3 : 1) : (Fixed == 0 ? 0 : 2);
        OwnEdge = f == 0 || f == 1 ? NoEdge
                  : Leg == 0     ? Low
                  : Leg == 1     ? Cells + Low
                  : Leg == 2     ? 3 * Cells - Low - 1
                                 : 4 * Cells - Low - 1;
    } else if (Along <= 0 || Along >= Cells)
        OwnEdge = NoEdge;
    return HiddenAt(X, Y, D, Near, true, OwnEdge);
}

bool TOcclusion::TangentPointHidden(TCorner Corner, const TPoint3D& P, bool OnlyShown) const
{
    if (!Prepared || !Finite(P))
        return false;
    const int a = Corner.u ? Cells : 0, b = Corner.v ? Cells : 0;
    const TPoint3D& C = Points[std::size_t(a) * Side + b];
    const bool Near = std::hypot(P.x - C.x, P.y - C.y, P.z - C.z) <= CornerReach[Corner.u != 0][Corner.v != 0];
    const TSkip Skip = Near ? TSkip{a - 2, a + 1, b - 2, b + 1} : TSkip{1, 0, 1, 0};
    const TVertex V = Projected(P);
    if (OnlyShown && !Shown(V.X, V.Y))
        return false;
    return HiddenAt(V.X, V.Y, V.Depth, Skip, false, NoEdge);
}

#include "VectorTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const double Solid[1] = {0}; // a dash list for cairo_set_dash of no dashes

// The least whole number at or above X and the greatest at or below it, for
// |X| within an int's reach.
std::int32_t Ceiling(double X)
{
    const auto Whole = std::int32_t(X);
    return Whole < X ? Whole + 1 : Whole;
}
std::int32_t Floor(double X)
{
    const auto Whole = std::int32_t(X);
    return Whole > X ? Whole - 1 : Whole;
}
} // namespace

TVectorTarget::TVectorTarget(cairo_t* Cairo, std::int32_t Width, std::int32_t Height)
    : TPathTarget(Width, Height), Library(CairoLibrary()), Cairo(Cairo)
{
    Library.cairo_set_line_cap(Cairo, CAIRO_LINE_CAP_ROUND);
    Library.cairo_set_line_join(Cairo, CAIRO_LINE_JOIN_ROUND);

    // An image of 32-bit pixels, the paths' units its pixels, only shifted.
    cairo_surface_t* const Surface = Library.cairo_get_target(Cairo);
    if (Library.cairo_surface_get_type(Surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const cairo_format_t Format = Library.cairo_image_surface_get_format(Surface);
    if (Format != CAIRO_FORMAT_RGB24 && Format != CAIRO_FORMAT_ARGB32)
        return;
    cairo_matrix_t Matrix;
    Library.cairo_get_matrix(Cairo, &Matrix);
    if (Matrix.xx != 1 || Matrix.yy != 1 || Matrix.xy != 0 || Matrix.yx != 0)
        return;
    const int Stride = Library.cairo_image_surface_get_stride(Surface);
    unsigned char* const Data = Library.cairo_image_surface_get_data(Surface);
    if (!Data || Stride <= 0 || Stride % 4 != 0)
        return;
    Image = Surface;
    Pixels = reinterpret_cast<std::uint32_t*>(Data);
    Row = Stride / 4;
    ImageWidth = Library.cairo_image_surface_get_width(Surface);
    ImageHeight = Library.cairo_image_surface_get_height(Surface);
    Alpha = Format == CAIRO_FORMAT_ARGB32 ? 0xFF000000u : 0;
    ShiftX = 0.5 - Matrix.x0;
    ShiftY = 0.5 - Matrix.y0;
    RowLeft.assign(std::size_t(std::max(ImageHeight, 0)), INT32_MAX);
    RowRight.assign(std::size_t(std::max(ImageHeight, 0)), INT32_MIN);
}

TVectorTarget::~TVectorTarget()
{
    GivePixelsBack();
}

void TVectorTarget::SetColour(TColour Colour)
{
    Library.cairo_set_source_rgb(Cairo, Colour.Red / 255.0, Colour.Green / 255.0, Colour.Blue / 255.0);
}

void TVectorTarget::Trace(const TPathPoint* Points, std::size_t Count)
{
    Library.cairo_move_to(Cairo, Points[0].X, Points[0].Y);
    for (std::size_t I = 1; I < Count; ++I)
        Library.cairo_line_to(Cairo, Points[I].X, Points[I].Y);
}

bool TVectorTarget::TouchedRow(std::int32_t At, std::int32_t& Left, std::int32_t& Right) const
{
    if (At < Dirty.Top || At > Dirty.Bottom)
        return false;
    Left = RowLeft[std::size_t(At)];
    Right = RowRight[std::size_t(At)];
    return Left <= Right;
}

// The rows within Reach of the segment, each with the columns within Reach
// of the segment's part that lies within Reach of the row.
void TVectorTarget::TouchSegment(TPathPoint P, TPathPoint Q, double Reach)
{
    const double Far = double(std::max(ImageWidth, ImageHeight)) + 8;
    const auto Near = [Far](double Place) { return std::clamp(Place, -Far, 2 * Far); };
    double X0 = Near(P.X - ShiftX), Y0 = Near(P.Y - ShiftY), X1 = Near(Q.X - ShiftX), Y1 = Near(Q.Y - ShiftY);
    if (Y1 < Y0) {
        std::swap(X0, X1);
        std::swap(Y0, Y1);
    }
    const std::int32_t First = std::max(Floor(Y0 - Reach), 0);
    const std::int32_t Last = std::min(Ceiling(Y1 + Reach), ImageHeight - 1);
    // The segment's column at a height, within its ends; a level segment's
    // are all from one end to the other.
    const bool Level = !(Y1 > Y0);
    const double Slope = Level ? 0 : (X1 - X0) / (Y1 - Y0);
    const auto Column = [&](double Y) { return X0 + (std::clamp(Y, Y0, Y1) - Y0) * Slope; };
    for (std::int32_t At = First; At <= Last; ++At) {
        const double A = Level ? X0 : Column(At - Reach), B = Level ? X1 : Column(At + Reach);
        TouchRow(At, Floor(std::min(A, B) - Reach), Ceiling(std::max(A, B) + Reach));
    }
}

void TVectorTarget::OwnPixels()
{
    if (Owned)
        return;
    Library.cairo_surface_flush(Image);
    Owned = true;
}

void TVectorTarget::GivePixelsBack()
{
    if (!Owned)
        return;
    Library.cairo_surface_mark_dirty(Image);
    Owned = false;
}

void TVectorTarget::Flush()
{
    FillKept();
    GivePixelsBack();
}

void TVectorTarget::PaintPage(TColour Background)
{
    // The polygons kept lie under the page.
    Fills.clear();
    FillPoints.clear();
    if (!Pixels) {
        SetColour(Background);
        Library.cairo_rectangle(Cairo, 0, 0, Width(), Height());
        Library.cairo_fill(Cairo);
        return;
    }
    // Only what was drawn on since, when the page already has the colour.
    const bool Whole = !Painted || Background != PageColour;
    OwnPixels();
    const std::uint32_t Word = Alpha | std::uint32_t(Background.Red) << 16 | std::uint32_t(Background.Green) << 8
                               | Background.Blue;
    for (std::int32_t At = Whole ? 0 : Dirty.Top; At <= (Whole ? ImageHeight - 1 : Dirty.Bottom); ++At) {
        std::int32_t Left = 0, Right = ImageWidth - 1;
        if (Whole || TouchedRow(At, Left, Right))
            std::fill(Pixels + At * Row + Left, Pixels + At * Row + Right + 1, Word);
        RowLeft[std::size_t(At)] = INT32_MAX;
        RowRight[std::size_t(At)] = INT32_MIN;
    }
    Dirty = {};
    PageColour = Background;
    Painted = true;
}

void TVectorTarget::TouchPath(const TPathPoint* Points, std::size_t Count, double Reach)
{
    if (Count == 1)
        TouchSegment(Points[0], Points[0], Reach);
    for (std::size_t I = 1; I < Count; ++I)
        TouchSegment(Points[I - 1], Points[I], Reach);
}

void TVectorTarget::StrokePath(const TPathPoint* Points, std::size_t Count, TColour Colour, double Width,
                               const double* Dashes)
{
    FillKept();
    GivePixelsBack();
    SetColour(Colour);
    Library.cairo_set_line_width(Cairo, Width);
    Library.cairo_set_dash(Cairo, Dashes ? Dashes : Solid, Dashes ? 2 : 0, 0);
    Trace(Points, Count);
    Library.cairo_stroke(Cairo);
    // Round caps and joins reach half the width beyond the points; a pixel
    // is smoothed where its square meets the stroke, its centre up to half a
    // unit further; half a unit more for good measure.
    if (Pixels)
        TouchPath(Points, Count, Width / 2 + 1);
}

void TVectorTarget::FillPath(const TPathPoint* Points, int Count, TColour Colour)
{
    if (Pixels) {
        Fills.push_back({FillPoints.size(), Count, Colour});
        FillPoints.insert(FillPoints.end(), Points, Points + Count);
        return;
    }
    Trace(Points, std::size_t(Count));
    Library.cairo_close_path(Cairo);
    SetColour(Colour);
    Library.cairo_fill_preserve(Cairo);
    Library.cairo_set_dash(Cairo, Solid, 0, 0);
    Library.cairo_set_line_width(Cairo, 1.0 / 3);
    Library.cairo_stroke(Cairo);
}

// Each side by its ends, in order: a side that no other polygon shares is an
// edge of the surface, and one that two polygons share a fold when both lie
// on the same side of it; each is fringed after its polygon is filled.
void TVectorTarget::FillKept()
{
    if (Fills.empty())
        return;
    const auto Before = [](const TPathPoint& P, const TPathPoint& Q) { return P.X < Q.X || (P.X == Q.X && P.Y < Q.Y); };
    const auto Same = [](const TPathPoint& P, const TPathPoint& Q) { return P.X == Q.X && P.Y == Q.Y; };
    Sides.clear();
    Outline.assign(FillPoints.size(), false);
    for (const TFill& Fill : Fills) {
        const TPathPoint* const P = FillPoints.data() + Fill.First;
        for (int K = 0; K < Fill.Count; ++K) {
            TPathPoint A = P[K], B = P[(K + 1) % Fill.Count];
            const TPathPoint& C = P[(K + 2) % Fill.Count];
            if (Before(B, A))
                std::swap(A, B);
            const double Cross = (B.X - A.X) * (C.Y - A.Y) - (B.Y - A.Y) * (C.X - A.X);
            if (Cross != 0)
                Sides.push_back({A, B, Fill.First + std::size_t(K), Cross > 0 ? 1 : -1, 0});
        }
    }
    // In order of a key made from the ends' bits, sides with the same ends
    // together; a key two different sides share, which could part the
    // sides of one pair, leaves those sides unfringed.
    const auto Bits = [](double Value) {
        std::uint64_t Word;
        std::memcpy(&Word, &Value, sizeof Word);
        return Word;
    };
    for (TSide& Side : Sides) {
        std::uint64_t Key = 0;
        for (const double Value : {Side.A.X, Side.A.Y, Side.B.X, Side.B.Y})
            Key = (Key ^ Bits(Value)) * 0x9E3779B97F4A7C15u;
        Side.Key = Key ^ Key >> 29;
    }
    std::sort(Sides.begin(), Sides.end(), [](const TSide& S, const TSide& T) { return S.Key < T.Key; });
    for (std::size_t I = 0; I < Sides.size();) {
        std::size_t J = I + 1;
        while (J < Sides.size() && Sides[J].Key == Sides[I].Key)
            ++J;
        const bool Alike = J - I == 2 && Same(Sides[I].A, Sides[I + 1].A) && Same(Sides[I].B, Sides[I + 1].B);
        if (J - I == 1)
            Outline[Sides[I].Point] = true;
        else if (Alike && Sides[I].Sense == Sides[I + 1].Sense)
            Outline[Sides[I].Point] = Outline[Sides[I + 1].Point] = true;
        I = J;
    }
    for (const TFill& Fill : Fills) {
        const TPathPoint* const P = FillPoints.data() + Fill.First;
        FillPixels(P, Fill.Count, Fill.Colour);
        for (int K = 0; K < Fill.Count; ++K)
            if (Outline[Fill.First + std::size_t(K)])
                FringePixels(P[K], P[(K + 1) % Fill.Count], P[(K + 2) % Fill.Count], Fill.Colour);
    }
    Fills.clear();
    FillPoints.clear();
}

namespace {
// The range of X where Low <= A * X + B <= High, narrowed from [From, To].
void Slab(double A, double B, double Low, double High, double& From, double& To)
{
    if (A == 0) {
        if (!(Low <= B && B <= High))
            To = From - 1;
        return;
    }
    double P = (Low - B) / A, Q = (High - B) / A;
    if (P > Q)
        std::swap(P, Q);
    From = std::max(From, P);
    To = std::min(To, Q);
}
} // namespace

// The pixels whose centres lie less than a unit outside the side from A to B
// (the polygon lies towards C), within the side's length, blended with
// Colour by one less their distance: the side smoothed as a stroke a unit
// wide along it would smooth it, the polygon's own pixels full.
void TVectorTarget::FringePixels(TPathPoint A, TPathPoint B, TPathPoint C, TColour Colour)
{
    const double Ax = A.X - ShiftX, Ay = A.Y - ShiftY;
    const double Dx = B.X - A.X, Dy = B.Y - A.Y;
    const double Length = std::hypot(Dx, Dy);
    if (!(Length > 0))
        return;
    const double Ux = Dx / Length, Uy = Dy / Length;
    double Nx = Uy, Ny = -Ux; // the normal away from C
    if ((C.X - A.X) * Nx + (C.Y - A.Y) * Ny > 0) {
        Nx = -Nx;
        Ny = -Ny;
    }
    const std::int32_t FirstRow = std::max(Floor(std::min(Ay, Ay + Dy) - 1), 0);
    const std::int32_t LastRow = std::min(Ceiling(std::max(Ay, Ay + Dy) + 1), ImageHeight - 1);
    if (FirstRow > LastRow)
        return;
    OwnPixels();
    for (std::int32_t At = FirstRow; At <= LastRow; ++At) {
        const double Y = At - Ay;
        // Distance out: Nx X + Ny Y in (0, 1); along: Ux X + Uy Y in [0, Length].
        double From = -1, To = ImageWidth;
        Slab(Nx, Ny * Y - Nx * Ax, 0, 1, From, To);
        Slab(Ux, Uy * Y - Ux * Ax, 0, Length, From, To);
        const std::int32_t First = Ceiling(std::clamp(From, 0.0, double(ImageWidth)));
        const std::int32_t Last = Floor(std::clamp(To, -1.0, ImageWidth - 1.0));
        for (std::int32_t Column = First; Column <= Last; ++Column) {
            const double Out = Nx * (Column - Ax) + Ny * Y;
            if (!(Out > 0 && Out < 1))
                continue;
            const auto Share = std::uint32_t(256 * (1 - Out));
            std::uint32_t& Pixel = Pixels[At * Row + Column];
            const auto Mix = [&](int Shift, std::uint8_t To) {
                const auto Was = std::int32_t(Pixel >> Shift & 0xFFu);
                return std::uint32_t(Was + ((std::int32_t(To) - Was) * std::int32_t(Share) >> 8)) << Shift;
            };
            Pixel = Alpha | Mix(16, Colour.Red) | Mix(8, Colour.Green) | Mix(0, Colour.Blue);
        }
        TouchRow(At, First, Last);
    }
}

// Row by row, from the leftmost crossing of the polygon's edges with the
// row's centre line to the rightmost, the pixels whose centres lie between.
// An edge is followed from its upper end, so that two polygons that share it
// find the same crossings: no pixel of the row between them is left out.
void TVectorTarget::FillPixels(const TPathPoint* Points, int Count, TColour Colour)
{
    constexpr int Most = 16;
    if (Count < 3 || Count > Most)
        return;
    double X[Most], Y[Most];
    double Top = HUGE_VAL, Bottom = -HUGE_VAL;
    for (int K = 0; K < Count; ++K) {
        X[K] = Points[K].X - ShiftX;
        Y[K] = Points[K].Y - ShiftY;
        Top = std::min(Top, Y[K]);
        Bottom = std::max(Bottom, Y[K]);
    }
    // The points lie within a few million units of the page (PathTarget).
    const std::int32_t FirstRow = std::max(Ceiling(Top), 0);
    const std::int32_t LastRow = std::min(Floor(Bottom), ImageHeight - 1);
    if (FirstRow > LastRow)
        return;
    // Each edge from its upper end (the left one of a level edge) to its
    // lower end, by its slope.
    struct TEdge {
        double X, Y, Slope, Bottom, Far;
    } Edges[Most];
    for (int K = 0; K < Count; ++K) {
        const int N = K + 1 == Count ? 0 : K + 1;
        const bool Down = Y[K] < Y[N] || (Y[K] == Y[N] && X[K] < X[N]);
        const int U = Down ? K : N, L = Down ? N : K;
        Edges[K] = {X[U], Y[U], Y[L] > Y[U] ? (X[L] - X[U]) / (Y[L] - Y[U]) : 0, Y[L], X[L]};
    }
    OwnPixels();
    const std::uint32_t Word = Alpha | std::uint32_t(Colour.Red) << 16 | std::uint32_t(Colour.Green) << 8 | Colour.Blue;
    const double LastColumn = ImageWidth - 1;
    for (std::int32_t At = FirstRow; At <= LastRow; ++At) {
        double Left = HUGE_VAL, Right = -HUGE_VAL;
        for (int K = 0; K < Count; ++K) {
            const TEdge& Edge = Edges[K];
            if (!(Edge.Y <= At && At <= Edge.Bottom))
                continue;
            // A level edge on the row spans it from one end to the other.
            const bool Level = !(Edge.Bottom > Edge.Y);
            const double Cross = Level ? Edge.X : Edge.X + (At - Edge.Y) * Edge.Slope;
            const double Other = Level ? Edge.Far : Cross;
            Left = std::min({Left, Cross, Other});
            Right = std::max({Right, Cross, Other});
        }
        const std::int32_t First = Ceiling(std::clamp(Left, 0.0, LastColumn + 1));
        const std::int32_t Last = Floor(std::clamp(Right, -1.0, LastColumn));
        if (First > Last)
            continue;
        std::uint32_t* const Start = Pixels + At * Row;
        std::fill(Start + First, Start + Last + 1, Word);
        TouchRow(At, First, Last);
    }
}

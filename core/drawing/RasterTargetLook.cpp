// What the raster target draws for pictures with hidden lines or a filled
// surface: dashed lines and pen strokes, and filled polygons.
#include "core/drawing/PixelBytes.h"
#include "core/drawing/RasterTarget.h"

#include "core/drawing/Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int DashOn = 4, DashPeriod = 7;

// The least whole number at or above X and the greatest at or below it, for
// |X| within an int's reach.
int Ceiling(double X)
{
    const int Whole = int(X);
    return Whole < X ? Whole + 1 : Whole;
}
int Floor(double X)
{
    const int Whole = int(X);
    return Whole > X ? Whole - 1 : Whole;
}
// Pixels of a colour written in runs: four at a time, then one by one.
class TRun {
public:
    explicit TRun(TColour Colour)
    {
        TPixelBytes(Colour).Put(Pattern);
        for (int k = 3; k < 12; k += 3)
            std::memcpy(Pattern + k, Pattern, 3);
    }
    void Put(std::uint8_t* At, int Count) const
    {
        for (; Count >= 4; Count -= 4, At += 12)
            std::memcpy(At, Pattern, 12);
        for (; Count > 0; --Count, At += 3)
            std::memcpy(At, Pattern, 3);
    }

private:
    std::uint8_t Pattern[12];
};

// The rows of a triangle with its corners at (X[k], Y[k]) in pixels, as
// FillPolygon fills a polygon: a row's pixels from the leftmost crossing of
// the edges to the rightmost, the two edges that cross the row walked from
// the top corner down. The rows and columns filled are added to the ranges
// given.
void FillTriangle(TRaster& Raster, const double* X, const double* Y, const TRun& Run, int& Leftmost,
                  int& Rightmost, int& Top, int& Bottom)
{
    int Order[3] = {0, 1, 2}; // by Y, the top first
    if (Y[Order[1]] < Y[Order[0]])
        std::swap(Order[0], Order[1]);
    if (Y[Order[2]] < Y[Order[1]])
        std::swap(Order[1], Order[2]);
    if (Y[Order[1]] < Y[Order[0]])
        std::swap(Order[0], Order[1]);
    const double X0 = X[Order[0]], Y0 = Y[Order[0]], X1 = X[Order[1]], Y1 = Y[Order[1]], X2 = X[Order[2]],
                 Y2 = Y[Order[2]];
    const int FirstRow = std::max(Ceiling(Y0), 0), LastRow = std::min(Floor(Y2), Raster.Height() - 1);
    if (FirstRow > LastRow)
        return;
    const int LastColumn = Raster.Width() - 1;
    const double Long = Y2 > Y0 ? (X2 - X0) / (Y2 - Y0) : 0;
    const double Upper = Y1 > Y0 ? (X1 - X0) / (Y1 - Y0) : 0, Lower = Y2 > Y1 ? (X2 - X1) / (Y2 - Y1) : 0;
    for (int Row = FirstRow; Row <= LastRow; ++Row) {
        double Left, Right;
        if (Y2 == Y0) { // a flat triangle on this row
            Left = std::min({X0, X1, X2});
            Right = std::max({X0, X1, X2});
        } else {
            const double A = X0 + (Row - Y0) * Long;
            const double B = Row <= Y1 ? (Y1 > Y0 ? X0 + (Row - Y0) * Upper : X1)
                                       : (Y2 > Y1 ? X1 + (Row - Y1) * Lower : X1);
            Left = std::min(A, B);
            Right = std::max(A, B);
        }
        const int First = Ceiling(std::clamp(Left, 0.0, LastColumn + 1.0));
        const int Last = Floor(std::clamp(Right, -1.0, double(LastColumn)));
        if (First > Last)
            continue;
        Run.Put(Raster.ScanLine(Row) + 3 * First, Last - First + 1);
        Leftmost = std::min(Leftmost, First);
        Rightmost = std::max(Rightmost, Last);
        Top = std::min(Top, Row);
        Bottom = std::max(Bottom, Row);
    }
}

} // namespace

// Walks max(|dx|, |dy|) + 1 pixels from From to To, as a pixel line does,
// and writes those of the pattern's on part; pixels off the raster are
// skipped. The pattern goes on from segment to segment of one polyline.
void TRasterTarget::DashedPixelLine(TScreenPoint From, TScreenPoint To)
{
    const std::int64_t Dx = std::int64_t(To.X) - From.X, Dy = std::int64_t(To.Y) - From.Y;
    const std::int64_t Steps = std::max(std::llabs(Dx), std::llabs(Dy));
    if (Steps > 4 * std::int64_t(Raster.Width() + Raster.Height()) + 8) // far off the picture: as the solid line, nothing
        return;
    const TPixelBytes Bytes(PolylineColour);
    for (std::int64_t k = 0; k <= Steps; ++k) {
        const std::int64_t X = Steps ? From.X + (2 * k * Dx + (Dx >= 0 ? Steps : -Steps)) / (2 * Steps) : From.X;
        const std::int64_t Y = Steps ? From.Y + (2 * k * Dy + (Dy >= 0 ? Steps : -Steps)) / (2 * Steps) : From.Y;
        const bool On = DashPhase % DashPeriod < DashOn;
        if (k < Steps)
            ++DashPhase;
        if (!On || X < 0 || Y < 0 || X >= Raster.Width() || Y >= Raster.Height())
            continue;
        Bytes.Put(Raster.ScanLine(std::int32_t(Y)) + 3 * X);
    }
    Drawn.Include(From);
    Drawn.Include(To);
}

// Dashes of three pen widths with gaps of two, each a stroke of the pen.
void TRasterTarget::DashedPenLine(TScreenPoint From, TScreenPoint To, std::int32_t PenWidth, TColour Colour)
{
    const double Dx = double(To.X) - From.X, Dy = double(To.Y) - From.Y;
    const double Length = std::hypot(Dx, Dy);
    const double Width = std::max(PenWidth, 1);
    const double On = 3 * Width, Period = 5 * Width;
    if (!(Length > 0) || Length > 1e6) {
        ::PenLine(Raster, From, To, PenWidth, Colour);
    } else {
        for (double s = 0; s < Length; s += Period) {
            const double e = std::min(s + On, Length);
            const TScreenPoint A{std::int32_t(std::lround(From.X + Dx * s / Length)),
                                 std::int32_t(std::lround(From.Y + Dy * s / Length))};
            const TScreenPoint B{std::int32_t(std::lround(From.X + Dx * e / Length)),
                                 std::int32_t(std::lround(From.Y + Dy * e / Length))};
            ::PenLine(Raster, A, B, PenWidth, Colour);
        }
    }
    const std::int32_t Reach = std::max(PenWidth, 1);
    for (const TScreenPoint End : {From, To}) {
        Drawn.Include({std::clamp(End.X - Reach, -1, Raster.Width()), std::clamp(End.Y - Reach, -1, Raster.Height())});
        Drawn.Include({std::clamp(End.X + Reach, -1, Raster.Width()), std::clamp(End.Y + Reach, -1, Raster.Height())});
    }
}

// The pixels whose centres lie within the polygon, row by row: a pixel's
// centre is where the world window's rounding puts it, at whole columns and
// rows. A row's pixels run from the leftmost crossing of the polygon's edges
// to the rightmost, so a polygon that is not convex is filled as its rows'
// spans. The rows go in blocks: each edge marks the rows of the block it
// crosses, then the block's spans are written.
void TRasterTarget::FillPolygon(const TPoint2D* Points, int Count, TColour Colour)
{
    constexpr int Most = 16;
    if (Count < 3 || Count > Most)
        return;
    const TOwn Own(*this);
    double X[Most], Y[Most];
    double Top = HUGE_VAL, Bottom = -HUGE_VAL;
    const double Sx = Window.ScaleX, Sy = Window.ScaleY, Ox = Window.OffsetX, Oy = Window.OffsetY;
    for (int k = 0; k < Count; ++k) {
        X[k] = Sx * Points[k].x + Ox;
        Y[k] = Oy - Sy * Points[k].y;
        if (!(std::fabs(X[k]) <= 1e9) || !(std::fabs(Y[k]) <= 1e9))
            return; // not finite, or far beyond any raster
        Top = std::min(Top, Y[k]);
        Bottom = std::max(Bottom, Y[k]);
    }
    const int FirstRow = int(std::max(std::ceil(Top), 0.0));
    const int LastRow = int(std::min(std::floor(Bottom), double(Raster.Height() - 1)));
    if (FirstRow > LastRow)
        return;
    const int LastColumn = Raster.Width() - 1;
    const TRun Run(Colour);
    if (Count == 3) {
        int Leftmost = INT32_MAX, Rightmost = INT32_MIN, Upmost = INT32_MAX, Downmost = INT32_MIN;
        FillTriangle(Raster, X, Y, Run, Leftmost, Rightmost, Upmost, Downmost);
        if (Leftmost <= Rightmost) {
            Drawn.Include({Leftmost, Upmost});
            Drawn.Include({Rightmost, Downmost});
        }
        return;
    }
    constexpr int Block = 128;
    double Left[Block], Right[Block];
    int Leftmost = INT32_MAX, Rightmost = INT32_MIN;
    for (int From = FirstRow; From <= LastRow; From += Block) {
        const int To = std::min(From + Block - 1, LastRow);
        std::fill(Left, Left + (To - From + 1), HUGE_VAL);
        std::fill(Right, Right + (To - From + 1), -HUGE_VAL);
        for (int k = 0; k < Count; ++k) {
            const int n = k + 1 == Count ? 0 : k + 1;
            const double Y0 = Y[k], Y1 = Y[n];
            const int Lo = std::max(Ceiling(std::min(Y0, Y1)), From);
            const int Hi = std::min(Floor(std::max(Y0, Y1)), To);
            if (Lo > Hi)
                continue;
            if (Y0 == Y1) {
                Left[Lo - From] = std::min({Left[Lo - From], X[k], X[n]});
                Right[Lo - From] = std::max({Right[Lo - From], X[k], X[n]});
                continue;
            }
            const double Slope = (X[n] - X[k]) / (Y1 - Y0);
            for (int Row = Lo; Row <= Hi; ++Row) {
                const double At = X[k] + (Row - Y0) * Slope;
                Left[Row - From] = std::min(Left[Row - From], At);
                Right[Row - From] = std::max(Right[Row - From], At);
            }
        }
        for (int Row = From; Row <= To; ++Row) {
            const int First = Ceiling(std::clamp(Left[Row - From], 0.0, LastColumn + 1.0));
            const int Last = Floor(std::clamp(Right[Row - From], -1.0, double(LastColumn)));
            if (First > Last)
                continue;
            Run.Put(Raster.ScanLine(Row) + 3 * First, Last - First + 1);
            Leftmost = std::min(Leftmost, First);
            Rightmost = std::max(Rightmost, Last);
        }
    }
    if (Leftmost <= Rightmost) {
        Drawn.Include({Leftmost, FirstRow});
        Drawn.Include({Rightmost, LastRow});
    }
}

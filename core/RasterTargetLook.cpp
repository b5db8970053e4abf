// What the raster target draws for pictures with hidden lines or a filled
// surface: dashed lines and pen strokes, and filled polygons.
#include "RasterTarget.h"

#include "Pen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int DashOn = 4, DashPeriod = 7;
}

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
// rows.
void TRasterTarget::FillPolygon(const TPoint2D* Points, int Count, TColour Colour)
{
    if (Count < 3 || Count > 64)
        return;
    long double X[64], Y[64];
    long double Top = INFINITY, Bottom = -INFINITY;
    for (int k = 0; k < Count; ++k) {
        X[k] = (long double)Window.ScaleX * Points[k].x + Window.OffsetX;
        Y[k] = (long double)Window.OffsetY - (long double)Window.ScaleY * Points[k].y;
        if (!std::isfinite(X[k]) || !std::isfinite(Y[k]) || std::fabs(X[k]) > 1e9L || std::fabs(Y[k]) > 1e9L)
            return;
        Top = std::min(Top, Y[k]);
        Bottom = std::max(Bottom, Y[k]);
    }
    const long double FirstRow = std::max<long double>(std::ceil(Top), 0);
    const long double LastRow = std::min<long double>(std::floor(Bottom), Raster.Height() - 1);
    const TPixelBytes Bytes(Colour);
    TArea Filled;
    for (long double Row = FirstRow; Row <= LastRow; ++Row) {
        long double Left = INFINITY, Right = -INFINITY;
        for (int k = 0; k < Count; ++k) {
            const int n = k + 1 == Count ? 0 : k + 1;
            const long double Y0 = Y[k], Y1 = Y[n];
            if ((Y0 <= Row && Row <= Y1) || (Y1 <= Row && Row <= Y0)) {
                const long double At = Y0 == Y1 ? X[k] : X[k] + (X[n] - X[k]) * ((Row - Y0) / (Y1 - Y0));
                Left = std::min({Left, At, Y0 == Y1 ? X[n] : At});
                Right = std::max({Right, At, Y0 == Y1 ? X[n] : At});
            }
        }
        const long double First = std::max<long double>(std::ceil(Left), 0);
        const long double Last = std::min<long double>(std::floor(Right), Raster.Width() - 1);
        if (First > Last)
            continue;
        const std::int32_t R = std::int32_t(Row);
        std::uint8_t* Line = Raster.ScanLine(R);
        for (std::int32_t C = std::int32_t(First); C <= std::int32_t(Last); ++C)
            Bytes.Put(Line + 3 * C);
        Filled.Include({std::int32_t(First), R});
        Filled.Include({std::int32_t(Last), R});
    }
    if (!Filled.Empty())
        Drawn.Add(Filled);
}

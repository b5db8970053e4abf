// The round pen. The work is done in doubled coordinates, where pixel centres
// and the half width are whole numbers and every test is exact.
#include "core/drawing/PixelBytes.h"
#include "core/drawing/Pen.h"
#include "core/geometry/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UWide;

// A * B < C * D for unsigned 128-bit factors, exactly: the products are
// formed in 256 bits, as high and low halves.
struct TProduct {
    UWide High, Low;
};

TProduct Multiply(UWide A, UWide B)
{
    const UWide Mask = ~std::uint64_t(0);
    const UWide A0 = A & Mask, A1 = A >> 64, B0 = B & Mask, B1 = B >> 64;
    const UWide P00 = A0 * B0, P01 = A0 * B1, P10 = A1 * B0, P11 = A1 * B1;
    const UWide Middle = (P00 >> 64) + (P01 & Mask) + (P10 & Mask); // below 3 * 2^64
    return {P11 + (P01 >> 64) + (P10 >> 64) + (Middle >> 64), (Middle << 64) | (P00 & Mask)};
}

bool ProductLess(UWide A, UWide B, UWide C, UWide D)
{
    const TProduct Left = Multiply(A, B), Right = Multiply(C, D);
    return Left.High < Right.High || (Left.High == Right.High && Left.Low < Right.Low);
}

struct TStroke {
    long long Ax, Ay, Bx, By; // segment ends, doubled coordinates
    long long Radius;         // half the pen width, doubled

    // Is the centre of pixel (Px, Py) inside the stroke?
    bool Covers(long long Px, long long Py) const
    {
        const long long Cx = 2 * Px + 1, Cy = 2 * Py + 1;
        const long long Dx = Bx - Ax, Dy = By - Ay;
        const long long Wx = Cx - Ax, Wy = Cy - Ay;
        const Wide R2 = Wide(Radius) * Radius;
        const Wide T = Wide(Wx) * Dx + Wide(Wy) * Dy;
        const Wide L = Wide(Dx) * Dx + Wide(Dy) * Dy;
        if (L == 0 || T <= 0)
            return Wide(Wx) * Wx + Wide(Wy) * Wy < R2;
        if (T >= L) {
            const long long Ex = Cx - Bx, Ey = Cy - By;
            return Wide(Ex) * Ex + Wide(Ey) * Ey < R2;
        }
        // distance * |D|: below 2^68 for ends anywhere in the 32-bit plane,
        // so its square is compared in 256 bits
        const Wide Cross = Wide(Wx) * Dy - Wide(Wy) * Dx;
        const UWide Magnitude = Cross < 0 ? UWide(-Cross) : UWide(Cross);
        return ProductLess(Magnitude, Magnitude, UWide(R2), UWide(L));
    }

    // The column where the stroke's axis is nearest to row Py; the row's
    // covered pixels, if any, lie around it.
    long long AxisColumn(long long Py) const
    {
        const long long Cy = 2 * Py + 1;
        long double X = Ax;
        if (Ay != By) {
            long double S = (long double)(Cy - Ay) / (long double)(By - Ay);
            S = std::clamp(S, 0.0L, 1.0L);
            X = Ax + S * (long double)(Bx - Ax);
        } else if (Cy != Ay) {
            X = (Ax + Bx) / 2.0L;
        }
        return (long long)std::floor(X / 2);
    }
};

// A stroke with an end beyond this many pixels is first clipped to a band a
// pen width beyond the raster, only to find out whether it can reach the
// raster at all: nothing of the stroke outside that band comes closer than
// half a pen width to a pixel centre inside. What it covers is then tested
// pixel by pixel on its own ends, which the exact test takes anywhere in the
// 32-bit plane. (Rounding the clipped ends to whole pixels would turn the
// stroke by up to half a pixel.)
constexpr long long FarLimit = 1 << 20;

// The exact run of covered pixels of a row, straight from the stroke's
// shape: the stroke is the union of the two open discs around its ends and
// the open band between them (the pixels whose centre projects inside the
// segment and lies closer to its line than the radius), and each part meets
// a row in a run of columns. As the stroke is convex, the parts' runs on a
// row join into one, the row's run. The band's run is bounded by whole-number
// quotients that change steadily from row to row, so they are stepped, not
// divided anew; the discs reach a few rows only.
//
// Coordinates and radius within these limits keep every product below 2^63.
constexpr long long RunCoordinateLimit = 1LL << 22;
constexpr long long RunRadiusLimit = 1LL << 12;

long long FloorDivide(long long N, long long D) // D > 0
{
    const long long Q = N / D;
    return (N % D != 0 && N < 0) ? Q - 1 : Q;
}

bool RunsFit(const TStroke& Stroke, long long Height)
{
    for (long long C : {Stroke.Ax, Stroke.Ay, Stroke.Bx, Stroke.By, 2 * Height})
        if (C > RunCoordinateLimit || C < -RunCoordinateLimit)
            return false;
    return Stroke.Radius > 0 && Stroke.Radius <= RunRadiusLimit;
}

// The largest S >= 0 with S * S < Q, for Q >= 1.
long long RootBelow(Wide Q)
{
    long long S = (long long)std::sqrt((long double)Q);
    while (S > 0 && Wide(S) * S >= Q)
        --S;
    while (Wide(S + 1) * (S + 1) < Q)
        ++S;
    return S;
}

// Floor(N / A) for A > 0, N growing by Step from one row to the next.
struct TFloorSteps {
    long long A, Q, R, StepQ, StepR; // N = Q * A + R, 0 <= R < A

    TFloorSteps(long long N, long long Step, long long Divisor)
        : A(Divisor), Q(FloorDivide(N, A)), R(N - Q * A), StepQ(FloorDivide(Step, A)),
          StepR(Step - StepQ * A)
    {
    }
    void Next()
    {
        Q += StepQ;
        R += StepR;
        const long long Carry = R >= A;
        Q += Carry;
        R -= A & -Carry;
    }
};

// The columns Px with Low <= A * Px + B <= High, B growing by Step from one
// row to the next: Px from ceil((Low - B) / A) to floor((High - B) / A) for
// A > 0, the two turned about for A < 0, every column or none for A = 0.
struct TBetweenSteps {
    static constexpr long long Far = 1LL << 62;
    long long Low, High, B, Step;
    bool Flat;
    TFloorSteps Before, Upto; // First = -Before.Q, Last = Upto.Q

    TBetweenSteps(long long Low, long long High, long long A, long long B, long long Step)
        : Low(Low), High(High), B(B), Step(Step), Flat(A == 0),
          Before(A < 0 ? High - B : B - Low, A < 0 ? -Step : Step, A != 0 ? std::abs(A) : 1),
          Upto(A < 0 ? B - Low : High - B, A < 0 ? Step : -Step, A != 0 ? std::abs(A) : 1)
    {
    }
    long long First() const { return Flat ? (Low <= B && B <= High ? -Far : Far) : -Before.Q; }
    long long Last() const { return Flat ? (Low <= B && B <= High ? Far : -Far) : Upto.Q; }
    void Next()
    {
        B += Step;
        Before.Next();
        Upto.Next();
    }
};

// Fills rows Top to Bottom of the stroke, each with its exact run clipped to
// columns 0 to Width - 1. With Wx = 2Px + 1 - Ax and Wy = 2Py + 1 - Ay as in
// TStroke::Covers, the band is 0 < T < L and |Cross| <= Band, where T and
// Cross are linear in the column Px and in the row Py.
//
// The strip |Cross| <= Band holds the whole stroke, discs included, so a row
// the strip misses is empty. Where the strip's run on the raster lies within
// 0 < T < L at both its ends (T is linear along the row), that run is the
// row's: the band covers it, and no disc reaches beyond the strip. Only the
// few rows near the ends are worked out from all three parts.
void FillExactRuns(const TStroke& Stroke, long long Top, long long Bottom, long long Width,
                   TRaster& Raster, const TPixelBytes Colour)
{
    if (Top > Bottom)
        return;
    const long long Ax = Stroke.Ax, Ay = Stroke.Ay, Bx = Stroke.Bx, By = Stroke.By;
    const long long Radius = Stroke.Radius;
    const long long Dx = Bx - Ax, Dy = By - Ay, L = Dx * Dx + Dy * Dy;
    const long long Band = L > 0 ? RootBelow(Wide(Radius) * Radius * L) : 0; // Band^2 < Radius^2 L
    long long Cy = 2 * Top + 1;                      // the row's centres
    long long TRow = (1 - Ax) * Dx + (Cy - Ay) * Dy; // T at column 0 of the row
    TBetweenSteps Cross(-Band, Band, 2 * Dy, (1 - Ax) * Dy - (Cy - Ay) * Dx, -2 * Dx);

    // Joins the centres 2Px + 1 within the open disc around an end at column
    // Cx, on a row whose centres lie Rise above or below it, to the run. The
    // few rows the discs reach come in pairs of the same |Rise|, whose root
    // is kept.
    long long KeptRise = -1, KeptRoot = 0;
    const auto JoinDisc = [Radius, &KeptRise, &KeptRoot](long long& First, long long& Last, long long Cx,
                                                         long long Rise) {
        if (Rise >= Radius || Rise <= -Radius)
            return;
        if (std::abs(Rise) != KeptRise) {
            KeptRise = std::abs(Rise);
            KeptRoot = RootBelow(Radius * Radius - Rise * Rise);
        }
        const long long S = KeptRoot; // |2Px + 1 - Cx| <= S
        const long long DiscFirst = -FloorDivide(S + 1 - Cx, 2), DiscLast = FloorDivide(Cx + S - 1, 2);
        if (DiscFirst > DiscLast)
            return;
        if (First > Last) {
            First = DiscFirst;
            Last = DiscLast;
        } else { // the parts of a convex stroke: runs that meet or touch
            First = std::min(First, DiscFirst);
            Last = std::max(Last, DiscLast);
        }
    };

    // The rows are handed out once, as one edit: they follow one another.
    std::uint8_t* Line = Raster.ScanLine(std::int32_t(Top));
    const std::ptrdiff_t Stride = Raster.Stride();
    for (long long Row = Top; Row <= Bottom; ++Row, Cy += 2, TRow += 2 * Dy, Cross.Next(), Line += Stride) {
        long long First = Cross.First(), Last = Cross.Last();
        if (First > Last)
            continue;
        const long long Left = std::max<long long>(First, 0), Right = std::min(Last, Width - 1);
        if (Left > Right)
            continue;
        const long long TLeft = TRow + 2 * Dx * Left, TRight = TRow + 2 * Dx * Right;
        if (!Cross.Flat && 1 <= TLeft && TLeft < L && 1 <= TRight && TRight < L) {
            First = Left;
            Last = Right;
        } else {
            // The columns where 1 <= T <= L - 1, T = 2Dx Px + TRow.
            if (Dx > 0) {
                First = std::max(-FloorDivide(TRow - 1, 2 * Dx), First);
                Last = std::min(FloorDivide(L - 1 - TRow, 2 * Dx), Last);
            } else if (Dx < 0) {
                First = std::max(-FloorDivide(L - 1 - TRow, -2 * Dx), First);
                Last = std::min(FloorDivide(TRow - 1, -2 * Dx), Last);
            } else if (TRow < 1 || TRow > L - 1) {
                First = 1;
                Last = 0;
            }
            JoinDisc(First, Last, Ax, Cy - Ay);
            JoinDisc(First, Last, Bx, Cy - By);
            First = std::max<long long>(First, 0);
            Last = std::min(Last, Width - 1);
            if (First > Last)
                continue;
        }
        std::uint8_t* const Pixel = Line + 3 * First;
        const long long Count = Last - First + 1;
        if (Count <= 4) { // the usual run: four writes, the same pixel again where it is shorter
            Colour.Put(Pixel);
            Colour.Put(Pixel + 3 * std::min<long long>(1, Count - 1));
            Colour.Put(Pixel + 3 * std::min<long long>(2, Count - 1));
            Colour.Put(Pixel + 3 * (Count - 1));
            continue;
        }
        for (long long Column = 0; Column < Count; ++Column)
            Colour.Put(Pixel + 3 * Column);
    }
}

} // namespace

void PenLine(TRaster& Raster, TScreenPoint From, TScreenPoint To, std::int32_t PenWidth,
             TColour Colour)
{
    long double X0 = From.X, Y0 = From.Y, X1 = To.X, Y1 = To.Y;
    const int W = Raster.Width(), H = Raster.Height();
    const int Width = std::max(PenWidth, 1);
    if (W <= 0 || H <= 0)
        return;
    const bool Far = std::max({std::fabs(X0), std::fabs(Y0), std::fabs(X1), std::fabs(Y1)}) > FarLimit;
    if (Far && !ClipSegment(X0, Y0, X1, Y1, -Width, -Width, W + Width, H + Width))
        return;
    const long long Odd = Width % 2;
    const TStroke Stroke{2LL * From.X + Odd, 2LL * From.Y + Odd, 2LL * To.X + Odd, 2LL * To.Y + Odd,
                         Width};

    const long long Reach = Width; // covered pixels lie within this of the axis ends
    const long long Top = std::max<long long>(0, std::min(Stroke.Ay, Stroke.By) / 2 - Reach);
    const long long Bottom = std::min<long long>(H - 1, std::max(Stroke.Ay, Stroke.By) / 2 + Reach);
    const TPixelBytes Bytes(Colour);
    if (RunsFit(Stroke, H)) {
        FillExactRuns(Stroke, Top, Bottom, W, Raster, Bytes);
        return;
    }
    // Beyond those limits, each pixel is tested in 128-bit arithmetic.
    for (long long Row = Top; Row <= Bottom; ++Row) {
        // Find one covered pixel near the axis, then grow the run both ways.
        const long long Guess = Stroke.AxisColumn(Row);
        long long Start = Guess - Reach - 1;
        while (Start <= Guess + Reach + 1 && !Stroke.Covers(Start, Row))
            ++Start;
        if (Start > Guess + Reach + 1)
            continue;
        Start = std::clamp<long long>(Start, 0, W - 1);
        if (!Stroke.Covers(Start, Row))
            continue;
        long long First = Start, Last = Start;
        while (First > 0 && Stroke.Covers(First - 1, Row))
            --First;
        while (Last < W - 1 && Stroke.Covers(Last + 1, Row))
            ++Last;
        std::uint8_t* const Line = Raster.ScanLine(std::int32_t(Row));
        for (long long Column = First; Column <= Last; ++Column)
            Bytes.Put(Line + 3 * Column);
    }
}

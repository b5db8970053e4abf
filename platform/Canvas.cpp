// The canvas pen: a round pen of Pen.Width pixels.
//
// A stroke from A to B covers every pixel whose centre lies closer than half
// the pen width to the segment A-B, round caps included. An even-width pen
// is centred on the pixel grid lines through (X, Y), an odd-width one on the
// pixel centres, so a width-2 stroke is two pixels thick and a width-1 stroke
// is one. The work is done in doubled coordinates, where pixel centres and
// the half width are whole numbers and the test is exact.
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace {

__extension__ typedef __int128 Wide;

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
        const Wide Cross = Wide(Wx) * Dy - Wide(Wy) * Dx; // distance * |D|
        return Cross * Cross < R2 * L;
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

// Ends beyond this many pixels are first clipped to the neighbourhood of the
// bitmap, so that the exact test stays within 128-bit integers.
constexpr long long FarLimit = 1 << 20;

// Liang-Barsky clip of (X0, Y0)-(X1, Y1) to [Left, Right] x [Top, Bottom].
bool ClipSegment(long double& X0, long double& Y0, long double& X1, long double& Y1,
                 long double Left, long double Top, long double Right, long double Bottom)
{
    long double T0 = 0, T1 = 1;
    const long double Dx = X1 - X0, Dy = Y1 - Y0;
    const long double P[4] = {-Dx, Dx, -Dy, Dy};
    const long double Q[4] = {X0 - Left, Right - X0, Y0 - Top, Bottom - Y0};
    for (int I = 0; I < 4; ++I) {
        if (P[I] == 0) {
            if (Q[I] < 0)
                return false;
            continue;
        }
        const long double R = Q[I] / P[I];
        if (P[I] < 0)
            T0 = std::max(T0, R);
        else
            T1 = std::min(T1, R);
        if (T0 > T1)
            return false;
    }
    const long double Sx = X0, Sy = Y0;
    X0 = Sx + T0 * Dx;
    Y0 = Sy + T0 * Dy;
    X1 = Sx + T1 * Dx;
    Y1 = Sy + T1 * Dy;
    return true;
}

} // namespace

void TCanvas::MoveTo(int X, int Y)
{
    PenX = X;
    PenY = Y;
}

void TCanvas::LineTo(int X, int Y)
{
    long double X0 = PenX, Y0 = PenY, X1 = X, Y1 = Y;
    PenX = X;
    PenY = Y;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const int Width = std::max(Pen.Width, 1);
    if (W <= 0 || H <= 0)
        return;
    const bool Far = std::max({std::fabs(X0), std::fabs(Y0), std::fabs(X1), std::fabs(Y1)}) > FarLimit;
    if (Far && !ClipSegment(X0, Y0, X1, Y1, -Width, -Width, W + Width, H + Width))
        return;
    const long long Odd = Width % 2;
    const TStroke Stroke{2 * std::llround(X0) + Odd, 2 * std::llround(Y0) + Odd,
                         2 * std::llround(X1) + Odd, 2 * std::llround(Y1) + Odd, Width};

    const std::uint8_t Blue = Pen.Color >> 16, Green = Pen.Color >> 8, Red = Pen.Color;
    const long long Reach = Width; // covered pixels lie within this of the axis ends
    const long long Top = std::max<long long>(0, std::min(Stroke.Ay, Stroke.By) / 2 - Reach);
    const long long Bottom = std::min<long long>(H - 1, std::max(Stroke.Ay, Stroke.By) / 2 + Reach);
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
        std::uint8_t* Line = Bitmap.ScanLine(int(Row));
        for (long long Column = First; Column <= Last; ++Column) {
            Line[3 * Column] = Blue;
            Line[3 * Column + 1] = Green;
            Line[3 * Column + 2] = Red;
        }
    }
}

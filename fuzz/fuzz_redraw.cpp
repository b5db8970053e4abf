// Fuzz target: a whole redraw, as Start draws it, from any angles and any
// world window that a 64-bit real can hold (never NaN or an infinity, which
// no input can give), in any look, of the standard patch or any other.
//
// The input is a byte of choices and then five 64-bit reals: the horizontal
// and vertical angle, then the left, right and bottom edge. Forty-eight more
// reals, when they follow, are the patch's table (Table[i][j].x, .y and .z,
// i outer, then j); without them the standard patch is drawn. The drawing
// either completes or stops with one of the three floating-point faults;
// nothing else may escape it, and it writes nothing outside the raster
// (AddressSanitizer watches the raster's buffer and everything around it).
//
// Hidden lines are probed at most 2 pixels apart along every line, so their
// cost grows with the picture's size in pixels: a patch whose picture may be
// larger than a few rasters is drawn in the classic look only, so that no
// input takes long for its size alone. Collapsed patches, however far out,
// keep their look.
#include "FuzzSupport.h"

#include "core/arithmetic/FloatMath.h"
#include "core/drawing/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Bits of the first byte.
constexpr std::uint8_t WholeAngles = 1; // angles as the angle boxes give them
constexpr std::uint8_t EqualEdges = 2;  // the right edge equal to the left
constexpr int HiddenShift = 2;          // two bits: hidden lines 0 shown, 1 dimmed, 2 or 3 removed
constexpr std::uint8_t Shaded = 16;     // the shaded surface
constexpr std::size_t ViewSize = 1 + 5 * sizeof(double);
constexpr std::size_t PatchSize = 48 * sizeof(double);

TPicture* Picture = nullptr; // the start-up picture, its table filled once

double Real(const std::uint8_t* Bytes)
{
    double Value;
    std::memcpy(&Value, Bytes, sizeof Value);
    return Value;
}

// How far apart two points of the patch may be, at most: the patch lies in
// the hull of its Bezier points, each a corner moved by a third of each of
// its tangents and a ninth of its twist.
double Span(const TPatch& Patch)
{
    const auto Length = [](const TPoint3D& P) {
        return std::hypot((long double)P.x, (long double)P.y, (long double)P.z);
    };
    long double Corners = 0, Tangents = 0, Twists = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const bool PointU = i == 1 || i == 2, PointV = j == 1 || j == 2;
            const long double Size = Length(Patch.Table[i][j]);
            if (PointU && PointV) {
                for (int k = 1; k <= 2; ++k)
                    for (int l = 1; l <= 2; ++l) {
                        const TPoint3D &A = Patch.Table[i][j], &B = Patch.Table[k][l];
                        Corners = std::max(Corners, std::hypot((long double)A.x - B.x, (long double)A.y - B.y,
                                                               (long double)A.z - B.z));
                    }
            } else if (PointU || PointV) {
                Tangents = std::max(Tangents, Size);
            } else {
                Twists = std::max(Twists, Size);
            }
        }
    return double(Corners + 4 * Tangents / 3 + 2 * Twists / 9);
}

std::string Shown(double Value)
{
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.17g", Value);
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Picture = new TPicture;
    Picture->Scene.FillCoefficients(StandardPatch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < ViewSize)
        return 0;
    const std::uint8_t Choices = Data[0];
    double Numbers[5];
    for (int K = 0; K < 5; ++K)
        Numbers[K] = Real(Data + 1 + K * sizeof(double));
    if (Choices & WholeAngles) { // the angle box's Value: any 32-bit whole number
        for (int K = 0; K < 2; ++K) {
            std::int32_t Whole;
            std::memcpy(&Whole, Data + 1 + K * sizeof(double), sizeof Whole);
            Numbers[K] = Whole;
        }
    }
    for (const double Number : Numbers)
        if (!std::isfinite(Number))
            return -1;
    TPatch Patch = StandardPatch;
    const bool OwnPatch = Size >= ViewSize + PatchSize;
    if (OwnPatch)
        for (int K = 0; K < 48; ++K) {
            const double Coordinate = Real(Data + ViewSize + K * sizeof(double));
            if (!std::isfinite(Coordinate))
                return -1;
            TPoint3D& Vector = Patch.Table[K / 12][K / 3 % 4];
            (K % 3 == 0 ? Vector.x : K % 3 == 1 ? Vector.y : Vector.z) = Coordinate;
        }
    // The picture's size across in pixels: the span over the window's width,
    // compared without a division.
    const double Width = Choices & EqualEdges ? 0 : std::fabs(Numbers[3] - Numbers[2]);
    const bool Small = Width > 0 && Span(Patch) * Startup::Width <= 2000 * Width;
    const int Hidden = Small ? Choices >> HiddenShift & 3 : 0;
    const bool Shade = Small && (Choices & Shaded);
    TScene& Scene = Picture->Scene;
    Scene.FillCoefficients(Patch);
    Scene.Look = {Hidden == 0 ? THiddenLines::Show : Hidden == 1 ? THiddenLines::Dim : THiddenLines::Remove,
                  Shade ? TSurfaceFill::Shaded : TSurfaceFill::None, false};
    Scene.Alfa = Numbers[0];
    Scene.Beta = Numbers[1];
    Scene.View.X1 = Numbers[2];
    Scene.View.X2 = Choices & EqualEdges ? Numbers[2] : Numbers[3];
    Scene.View.Y1 = Numbers[4];
    const std::string Case = "angles " + Shown(Scene.Alfa) + ", " + Shown(Scene.Beta) + "; window " +
                             Shown(Scene.View.X1) + ", " + Shown(Scene.View.X2) + ", " +
                             Shown(Scene.View.Y1) + "; hidden lines " + HiddenLinesName(Scene.Look.Hidden) +
                             (Shade ? ", shaded" : "") + (OwnPatch ? ", its own patch" : "");

    const TRaster& Raster = Picture->Raster;
    const std::uint8_t* const Bits = Raster.ScanLine(0);
    try {
        Scene.Redraw();
    } catch (const EFloatError& Error) {
        const std::string Message = Error.what();
        Check(Message == FloatFault::ZeroDivide || Message == FloatFault::InvalidOp ||
                  Message == FloatFault::Overflow,
              Case + ": the fault '" + Message + "'");
    } catch (const std::exception& Error) {
        Fail(Case + ": raised '" + Error.what() + "'");
    }
    Check(Raster.ScanLine(0) == Bits && Raster.Width() == Startup::Width &&
              Raster.Height() == Startup::Height,
          Case + ": the raster was replaced");
    return 0;
}

// Fuzz target: a whole redraw, as Start draws it, from any angles and any
// world window that a 64-bit real can hold (never NaN or an infinity, which
// no input can give).
//
// The input is a byte of choices and then five 64-bit reals: the horizontal
// and vertical angle, then the left, right and bottom edge. The drawing
// either completes or stops with one of the three floating-point faults;
// nothing else may escape it, and it writes nothing outside the raster
// (AddressSanitizer watches the raster's buffer and everything around it).
#include "FuzzSupport.h"

#include "core/FloatMath.h"
#include "core/Picture.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Bits of the first byte.
constexpr std::uint8_t WholeAngles = 1; // angles as the angle boxes give them
constexpr std::uint8_t EqualEdges = 2;  // the right edge equal to the left

TPicture* Picture = nullptr; // the start-up picture, its table filled once

double Real(const std::uint8_t* Bytes)
{
    double Value;
    std::memcpy(&Value, Bytes, sizeof Value);
    return Value;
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
    if (Size < 1 + 5 * sizeof(double))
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
    TScene& Scene = Picture->Scene;
    Scene.Alfa = Numbers[0];
    Scene.Beta = Numbers[1];
    Scene.View.X1 = Numbers[2];
    Scene.View.X2 = Choices & EqualEdges ? Numbers[2] : Numbers[3];
    Scene.View.Y1 = Numbers[4];
    const std::string Case = "angles " + Shown(Scene.Alfa) + ", " + Shown(Scene.Beta) + "; window " +
                             Shown(Scene.View.X1) + ", " + Shown(Scene.View.X2) + ", " +
                             Shown(Scene.View.Y1);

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

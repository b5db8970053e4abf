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

#include "panel/ControlPanel.h"
#include "platform/FloatMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Bits of the first byte.
constexpr std::uint8_t WholeAngles = 1; // angles as the angle boxes give them
constexpr std::uint8_t EqualEdges = 2;  // the right edge equal to the left

TDraw3D* View = nullptr;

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
    StartOffscreenApplication();
    View = new TDraw3D;
    View->SetImageSize(500, 505);
    View->Image->Canvas.Pen.Width = 2;
    Draw3D = View;
    FillCoefficients();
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
    const double Alfa = Numbers[0], Beta = Numbers[1];
    View->X1 = Numbers[2];
    View->X2 = Choices & EqualEdges ? Numbers[2] : Numbers[3];
    View->Y1 = Numbers[4];
    const std::string Case = "angles " + Shown(Alfa) + ", " + Shown(Beta) + "; window " +
                             Shown(View->X1) + ", " + Shown(View->X2) + ", " + Shown(View->Y1);

    const QImage& Raster = View->Image->Bitmap.Picture();
    const std::uint8_t* Bits = Raster.constBits();
    try {
        View->FillImage(255, 255, 255);
        TControl_Panel::DrawSurface(Alfa, Beta);
    } catch (const EFloatError& Error) {
        const std::string Message = Error.what();
        Check(Message == FloatFault::ZeroDivide || Message == FloatFault::InvalidOp ||
                  Message == FloatFault::Overflow,
              Case + ": the fault '" + Message + "'");
    } catch (const std::exception& Error) {
        Fail(Case + ": raised '" + Error.what() + "'");
    }
    Check(Raster.constBits() == Bits && Raster.width() == 500 && Raster.height() == 505,
          Case + ": the raster was replaced");
    return 0;
}

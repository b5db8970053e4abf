#include "core/geometry/WindowFit.h"

#include <cmath>

bool FitWindow(const TWindowChoice& Choice, std::int32_t Width, std::int32_t Height, TWindowChoice& Fitted)
{
    // Sizes multiplied in pairs are whole numbers below 2^25: exact, as is
    // their comparison. The window's width A (negative for a mirrored one)
    // spans the picture's width either way; its height is A * Height / Width.
    const double W = Width, H = Height, W0 = Choice.Width, H0 = Choice.Height;
    const double A = Choice.X2 - Choice.X1;
    TWindowChoice Window{Choice.X1, Choice.X2, Choice.Y1, Width, Height};
    if (W * H0 > H * W0) {
        // Wider: the chosen height kept, the width grows about the centre.
        const double Across = A * (W * H0) / (H * W0);
        const double Centre = (Choice.X1 + Choice.X2) / 2;
        Window.X1 = Centre - Across / 2;
        Window.X2 = Centre + Across / 2;
    } else {
        // Taller, or the same shape: the chosen width kept, the height grows
        // alike below and above.
        const double Taller = A * (H * W0 - H0 * W) / (W * W0);
        Window.Y1 = Choice.Y1 - Taller / 2;
    }
    if (!std::isfinite(Window.X1) || !std::isfinite(Window.X2) || !std::isfinite(Window.Y1))
        return false;
    Fitted = Window;
    return true;
}

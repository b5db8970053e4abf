// The raster's own line: integer Bresenham walks straight into the rows of the
// 24-bit bitmap, drawn only when both ends lie inside it.
#include "core/drawing/PixelBytes.h"
#include "core/drawing/PixelLine.h"

#include <utility>

namespace {

bool Inside(TScreenPoint P, int Width, int Height)
{
    return 0 <= P.X && P.X < Width && 0 <= P.Y && P.Y < Height;
}

} // namespace

// The walk starts at the left end (at P1 when the line is vertical) and
// writes one pixel per step along the major axis. Straight lines need no
// error term; the four octants are Bresenham walks. A row's address is taken
// again only when the row changes.
void PixelLine(TRaster& Raster, TScreenPoint P1, TScreenPoint P2, TColour Colour)
{
    if (!Inside(P1, Raster.Width(), Raster.Height()) || !Inside(P2, Raster.Width(), Raster.Height()))
        return;
    int dx = P2.X - P1.X;
    if (dx < 0) {
        std::swap(P1, P2);
        dx = -dx;
    }
    const int dy = P2.Y - P1.Y;
    const std::ptrdiff_t Stride = Raster.Stride();
    std::uint8_t* At = Raster.ScanLine(P1.Y) + 3 * std::ptrdiff_t(P1.X); // the pixel of the walk
    const TPixelBytes Bytes(Colour);
    const auto Put = [&]() __attribute__((always_inline)) { Bytes.Put(At); };
    Put();
    int Steps; // along the major axis

    // Upward walks mirror downward ones: the same error terms on the rise's
    // magnitude, the row moving up instead of down.
    const int Rise = dy > 0 ? dy : -dy;
    const std::ptrdiff_t Down = dy > 0 ? Stride : -Stride;
    if (dx == 0) { // vertical, or a single pixel
        for (Steps = Rise; Steps > 0; --Steps) {
            At += Down;
            Put();
        }
    } else if (Rise == 0) { // horizontal
        for (Steps = dx; Steps > 0; --Steps) {
            At += 3;
            Put();
        }
    } else if (Rise == dx) { // diagonal
        for (Steps = dx; Steps > 0; --Steps) {
            At += Down + 3;
            Put();
        }
    } else if (Rise > dx) { // steep: a row a step
        int e = 2 * dx - Rise;
        for (Steps = Rise; Steps > 0; --Steps) {
            At += Down;
            if (e > 0) {
                At += 3;
                e += 2 * (dx - Rise);
            } else {
                e += 2 * dx;
            }
            Put();
        }
    } else { // shallow: a column a step
        int e = 2 * Rise - dx;
        for (Steps = dx; Steps > 0; --Steps) {
            At += 3;
            if (e > 0) {
                At += Down;
                e += 2 * (Rise - dx);
            } else {
                e += 2 * Rise;
            }
            Put();
        }
    }
}

// The raster's own line: integer Bresenham walks straight into the rows of the
// 24-bit bitmap, drawn only when both ends lie inside it.
#include "PixelLine.h"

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
    int x = P1.X, y = P1.Y;
    std::uint8_t* const First = Raster.ScanLine(0);
    const std::ptrdiff_t Stride = Raster.Stride();
    std::uint8_t* Row = First + y * Stride;
    const TPixelBytes Bytes(Colour);
    auto Put = [&]() __attribute__((always_inline)) { Bytes.Put(Row + 3 * std::ptrdiff_t(x)); };
    auto PutOnRow = [&]() __attribute__((always_inline)) { // a pixel on another row than the last
        Row = First + y * Stride;
        Put();
    };
    Put();

    if (dx == 0 && dy > 0) { // vertical downward
        while (y < P2.Y) {
            ++y;
            PutOnRow();
        }
    } else if (dx == 0) { // vertical upward, or a single pixel
        while (y > P2.Y) {
            --y;
            PutOnRow();
        }
    } else if (dy == 0) { // horizontal
        while (x < P2.X) {
            ++x;
            Put();
        }
    } else if (dy == dx) { // diagonal downward
        while (x < P2.X) {
            ++x;
            ++y;
            PutOnRow();
        }
    } else if (dy == -dx) { // diagonal upward
        while (x < P2.X) {
            ++x;
            --y;
            PutOnRow();
        }
    } else if (dy > 0 && dy > dx) { // steep downward
        int e = 2 * dx - dy;
        while (y < P2.Y) {
            ++y;
            if (e > 0) {
                ++x;
                e += 2 * (dx - dy);
            } else {
                e += 2 * dx;
            }
            PutOnRow();
        }
    } else if (dy > 0) { // shallow downward
        int e = 2 * dy - dx;
        while (x < P2.X) {
            ++x;
            if (e > 0) {
                ++y;
                Row = First + y * Stride;
                e += 2 * (dy - dx);
            } else {
                e += 2 * dy;
            }
            Put();
        }
    } else if (-dy > dx) { // steep upward
        int e = -2 * dx - dy;
        while (y > P2.Y) {
            --y;
            if (e < 0) {
                ++x;
                e += 2 * (-dx - dy);
            } else {
                e -= 2 * dx;
            }
            PutOnRow();
        }
    } else { // shallow upward
        int e = 2 * (-dy) - dx;
        while (x < P2.X) {
            ++x;
            if (e > 0) {
                --y;
                Row = First + y * Stride;
                e += 2 * (-dy - dx);
            } else {
                e += 2 * (-dy);
            }
            Put();
        }
    }
}

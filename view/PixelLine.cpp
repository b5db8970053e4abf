// The raster's own line: integer Bresenham walks straight into the rows of the
// 24-bit bitmap, drawn only when both ends lie inside it.
#include "Graph3d_2005.h"

namespace {

// Remembers the current row, so that pixels along one row need no new ScanLine call. SelectRow or
// Plot must come before the first Put, as Row starts null.
struct TRowWriter {
    TBitmap& Bitmap;
    std::uint8_t Red, Green, Blue;
    std::uint8_t* Row = nullptr;

    void SelectRow(int Y) { Row = Bitmap.ScanLine(Y); }
    void Put(int X)
    {
        // Three bytes a pixel, blue first: X = 2 writes bytes 6, 7 and 8.
        Row[3 * X] = Blue;
        Row[3 * X + 1] = Green;
        Row[3 * X + 2] = Red;
    }
    void Plot(int X, int Y) // a pixel on a new row
    {
        SelectRow(Y);
        Put(X);
    }
};

bool Inside(TScreenPoint P, int Width, int Height)
{
    return 0 <= P.X && P.X < Width && 0 <= P.Y && P.Y < Height;
}

} // namespace

void TDraw3D::PixelLine(TScreenPoint P1, TScreenPoint P2, std::uint8_t Red, std::uint8_t Green,
                        std::uint8_t Blue)
{
    const int Width = Image->width(), Height = Image->height();
    // Nothing below checks bounds: the pixels between two inside ends stay within the rectangle
    // those ends span.
    if (!Inside(P1, Width, Height) || !Inside(P2, Width, Height))
        return;

    int dx = P2.X - P1.X;
    // Left to right from here on, so x never decreases and a segment gives the same pixels
    // whichever end comes first.
    if (dx < 0) {
        std::swap(P1, P2);
        dx = -dx;
    }
    const int dy = P2.Y - P1.Y;
    int x = P1.X, y = P1.Y;
    TRowWriter Out{Image->Bitmap, Red, Green, Blue};
    Out.Plot(x, y);

    if (dx == 0 && dy > 0) { // vertical downward
        for (int j = P1.Y + 1; j <= P2.Y; ++j)
            Out.Plot(x, j);
    } else if (dx == 0) { // vertical upward, or a single pixel
        // For a single pixel the loop does not run; the Plot above has drawn it.
        for (int j = P1.Y - 1; j >= P2.Y; --j)
            Out.Plot(x, j);
    } else if (dy == 0) { // horizontal
        for (int i = P1.X + 1; i <= P2.X; ++i)
            Out.Put(i);
    } else if (dy == dx) { // diagonal downward
        for (int i = P1.X + 1; i <= P2.X; ++i)
            Out.Plot(i, ++y);
    } else if (dy == -dx) { // diagonal upward
        for (int i = P1.X + 1; i <= P2.X; ++i)
            Out.Plot(i, --y);
    } else if (dy > 0 && dy > dx) { // steep downward
        // The sign of e decides whether x moves on with this row; at 0 it stays. With dx = 2, dy =
        // 5, e starts at -1 and goes 3, -3, 1, -5, -1, so x advances on rows 2 and 4 and ends
        // exactly at P2.
        int e = 2 * dx - dy;
        while (y < P2.Y) {
            ++y;
            if (e > 0) {
                ++x;
                e += 2 * (dx - dy);
            } else {
                e += 2 * dx;
            }
            Out.Plot(x, y);
        }
    } else if (dy > 0) { // shallow downward
        int e = 2 * dy - dx;
        while (x < P2.X) {
            ++x;
            if (e > 0) {
                // The row is fetched only when y changes; Put below then writes to whichever row
                // is current.
                Out.SelectRow(++y);
                e += 2 * (dy - dx);
            } else {
                e += 2 * dy;
            }
            Out.Put(x);
        }
    } else if (-dy > dx) { // steep upward
        // dy is negative here and e has the opposite sign to the downward case, so x advances when
        // e < 0; a tie still keeps the column.
        int e = -2 * dx - dy;
        while (y > P2.Y) {
            --y;
            if (e < 0) {
                ++x;
                e += 2 * (-dx - dy);
            } else {
                e -= 2 * dx;
            }
            Out.Plot(x, y);
        }
    } else { // shallow upward
        int e = 2 * (-dy) - dx;
        while (x < P2.X) {
            ++x;
            if (e > 0) {
                Out.SelectRow(--y);
                e += 2 * (-dy - dx);
            } else {
                e += 2 * (-dy);
            }
            Out.Put(x);
        }
    }
}

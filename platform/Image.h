// The image control of the view window: a 24-bit bitmap shown at the
// control's top-left corner, and the canvas pen that draws into that bitmap.
#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Packed colour as the canvas pen takes it: red + 256 * green + 65536 * blue.
using TColor = std::uint32_t;

enum class TAlign { alNone, alClient };

// One pixel's three bytes, blue, green and red, held in registers and
// written with two stores.
class TPixelBytes {
public:
    TPixelBytes(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue) : Red(Red)
    {
        const std::uint8_t Low[2] = {Blue, Green};
        std::memcpy(&BlueGreen, Low, 2);
    }
    void Put(std::uint8_t* At) const
    {
        std::memcpy(At, &BlueGreen, 2);
        At[2] = Red;
    }

private:
    std::uint16_t BlueGreen;
    std::uint8_t Red;
};

// A 24-bit device-independent bitmap. Rows run from the top (row 0) down;
// pixel X of a row holds blue, green and red at bytes 3X, 3X + 1, 3X + 2, and
// every row is padded to a multiple of four bytes.
class TBitmap {
public:
    void Reset(); // a new, empty bitmap (0 x 0)
    void SetPixelFormat24() {} // the only format this bitmap has
    void SetWidth(int NewWidth);
    void SetHeight(int NewHeight);
    int Width() const { return BitmapWidth; }
    int Height() const { return BitmapHeight; }
    std::uint8_t* ScanLine(int Row) { return Bits.scanLine(Row); }
    const QImage& Picture() const { return Bits; }

    // The rows for one drawing operation: row Y starts at First + Y * Stride,
    // where ScanLine(Y) points. Like ScanLine, it first makes the pixels the
    // bitmap's own, so a copy of Picture() that somebody holds keeps the old
    // ones; it does so once, where ScanLine does it for every row.
    struct TRows {
        std::uint8_t* First;
        std::ptrdiff_t Stride;
        std::uint8_t* operator[](std::ptrdiff_t Y) const { return First + Y * Stride; }
    };
    TRows Rows() { return {Bits.bits(), Bits.bytesPerLine()}; }

private:
    void Allocate();
    int BitmapWidth = 0;
    int BitmapHeight = 0;
    QImage Bits; // Format_BGR888 has exactly the layout above
};

struct TPen {
    TColor Color = 0;
    int Width = 1;
};

// Draws on a bitmap with a round pen, clipped to the bitmap.
class TCanvas {
public:
    explicit TCanvas(TBitmap& Target) : Bitmap(Target) {}
    TPen Pen;
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);

private:
    TBitmap& Bitmap;
    int PenX = 0;
    int PenY = 0;
};

class TImage : public QWidget {
public:
    explicit TImage(QWidget* Parent);
    TAlign Align = TAlign::alClient;
    TBitmap Bitmap;
    TCanvas Canvas{Bitmap};
    void Repaint() { repaint(); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // The bitmap's pixels in 32 bits, for painters that cannot take them
    // straight; made on the first such paint and kept for the next ones.
    QImage Shown;
};

// A panel with the one-pixel raised bevel; children aligned to its client
// area fill the area inside the bevel.
class TPanel : public QFrame {
public:
    explicit TPanel(QWidget* Parent);
    TAlign Align = TAlign::alClient;

protected:
    void resizeEvent(QResizeEvent* Event) override;
};

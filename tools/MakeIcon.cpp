// kivotel-icon: makes one size of the application icon from a picture that
// kivotel-render drew. It crops a square around the patch's net (the pixels of
// the net's colour, with a margin), scales it to SIZE x SIZE and turns the
// white background transparent. The build draws a smaller patch for the
// smaller sizes, so that the net's lines stay visible when scaled down.
//
// Usage: kivotel-icon PICTURE SIZE ICON.png
#include "core/drawing/Palette.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The colour the scene draws the net of isoparametric curves in.
const QRgb NetColour = qRgb(DefaultPalette.Net.Red, DefaultPalette.Net.Green, DefaultPalette.Net.Blue);
// Space left around the net on each side, as a share of the net's extent.
constexpr double Margin = 0.04;

int Fail(const QString& Problem)
{
    std::fprintf(stderr, "kivotel-icon: %s\n", Problem.toLocal8Bit().constData());
    return 1;
}

// The smallest rectangle that holds every pixel of the net; empty if none.
QRect NetBounds(const QImage& Picture)
{
    int Left = Picture.width(), Top = Picture.height(), Right = -1, Bottom = -1;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            if (Picture.pixel(X, Y) == NetColour) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
                Top = std::min(Top, Y);
                Bottom = std::max(Bottom, Y);
            }
    return Right < 0 ? QRect() : QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}

// A square centred on Net with the margin around it; where it reaches past
// the picture it is white.
QImage SquareAround(const QImage& Picture, const QRect& Net)
{
    const int Side = static_cast<int>(std::max(Net.width(), Net.height()) * (1 + 2 * Margin) + 0.5);
    const QPoint Centre = Net.center();
    const QRect Square(Centre.x() - Side / 2, Centre.y() - Side / 2, Side, Side);
    QImage Result(Side, Side, QImage::Format_RGB32);
    Result.fill(Qt::white);
    QPainter Painter(&Result);
    Painter.drawImage(QPoint(0, 0), Picture, Square);
    return Result;
}

// The picture as if painted over white with the least opacity that gives its
// colours: white becomes transparent, pale colours translucent.
QImage WhiteToTransparent(const QImage& Picture)
{
    QImage Result(Picture.size(), QImage::Format_ARGB32);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X) {
            const QRgb Pixel = Picture.pixel(X, Y);
            const int Red = qRed(Pixel), Green = qGreen(Pixel), Blue = qBlue(Pixel);
            const int Alpha = 255 - std::min({Red, Green, Blue});
            if (Alpha == 0) {
                Result.setPixel(X, Y, qRgba(0, 0, 0, 0));
                continue;
            }
            // Colour = Alpha * Own + (255 - Alpha) * White, over 255.
            const auto Own = [Alpha](int Value) {
                return std::clamp((255 * Value - 255 * (255 - Alpha) + Alpha / 2) / Alpha, 0, 255);
            };
            Result.setPixel(X, Y, qRgba(Own(Red), Own(Green), Own(Blue), Alpha));
        }
    return Result;
}

} // namespace

int main(int argc, char* argv[])
{
    char* End = nullptr;
    const long Size = argc == 4 ? std::strtol(argv[2], &End, 10) : 0;
    if (argc != 4 || *End != '\0' || Size < 1 || Size > 1024) {
        std::fputs("usage: kivotel-icon PICTURE SIZE ICON.png\n", stderr);
        return 2;
    }
    const QString PictureFile = QString::fromLocal8Bit(argv[1]);
    const QString IconFile = QString::fromLocal8Bit(argv[3]);
    QImage Picture;
    if (!Picture.load(PictureFile))
        return Fail("cannot read '" + PictureFile + "'");
    Picture = Picture.convertToFormat(QImage::Format_RGB32);
    const QRect Net = NetBounds(Picture);
    if (Net.isEmpty())
        return Fail("'" + PictureFile + "' shows no net of the patch");
    const QImage Icon = WhiteToTransparent(SquareAround(Picture, Net).scaled(
        Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (!QDir().mkpath(QFileInfo(IconFile).path()) || !Icon.save(IconFile, "PNG"))
        return Fail("cannot write '" + IconFile + "'");
    return 0;
}

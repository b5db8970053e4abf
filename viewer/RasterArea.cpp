#include "RasterArea.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

// Pixels of a 24-bit raster row (blue, green, red) as 32-bit 0xffRRGGBB
// values, the format the window system takes as it is: in memory that is
// blue, green, red and an opaque 0xff, so each pixel is its three bytes and
// one more. The last pixel is done apart, as it has no fourth byte to read.
void OpaqueRow(const std::uint8_t* From, std::uint32_t* To, int Count)
{
    for (int I = 0; I + 1 < Count; ++I) {
        std::uint32_t Pixel;
        std::memcpy(&Pixel, From + 3 * I, 4);
        To[I] = Pixel | 0xff000000u;
    }
    if (Count > 0) {
        const std::uint8_t* Last = From + 3 * (Count - 1);
        To[Count - 1] = 0xff000000u | std::uint32_t(Last[2]) << 16 | std::uint32_t(Last[1]) << 8 | Last[0];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same, four pixels at a time with the processor's byte shuffle; every
// load of 16 bytes stays within the row's 3 * Count.
__attribute__((target("ssse3"))) void OpaqueRowShuffled(const std::uint8_t* From, std::uint32_t* To,
                                                        int Count)
{
    const __m128i Spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i Opaque = _mm_set1_epi32(int(0xff000000u));
    int I = 0;
    for (; I + 6 <= Count; I += 4) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 3 * I));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I),
                         _mm_or_si128(_mm_shuffle_epi8(Bytes, Spread), Opaque));
    }
    OpaqueRow(From + 3 * I, To + I, Count - I);
}

bool HasShuffle()
{
    static const bool Has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return Has;
}
#endif

void Opaque(const std::uint8_t* From, std::uint32_t* To, int Count)
{
#if defined(__x86_64__) || defined(__i386__)
    if (HasShuffle())
        return OpaqueRowShuffled(From, To, Count);
#endif
    OpaqueRow(From, To, Count);
}

// Turns the raster's pixels within Area (raster coordinates) into 32-bit
// ones in Target, Area's top-left corner going to Corner.
void OpaqueArea(const QImage& Picture, const QRect& Area, QImage& Target, QPoint Corner)
{
    const std::uint8_t* const From = Picture.constBits();
    const qsizetype FromStride = Picture.bytesPerLine();
    std::uint8_t* const To = Target.bits();
    const qsizetype ToStride = Target.bytesPerLine();
    for (int Row = 0; Row < Area.height(); ++Row)
        Opaque(From + (Area.top() + Row) * FromStride + 3 * Area.left(),
               reinterpret_cast<std::uint32_t*>(To + (Corner.y() + Row) * ToStride) + Corner.x(),
               Area.width());
}

} // namespace

TRasterArea::TRasterArea(const TRaster& Raster, QWidget* Parent) : QWidget(Parent), Raster(Raster)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage TRasterArea::Picture() const
{
    if (Raster.Width() <= 0)
        return QImage();
    return QImage(Raster.ScanLine(0), Raster.Width(), Raster.Height(), Raster.Stride(),
                  QImage::Format_BGR888);
}

// The raster at the top-left corner. The window takes 32-bit pixels, and
// the raster's are turned into them once, straight into the window's image
// where the painter draws into one of 32 bits, with a whole-pixel offset,
// clipped to a known region: the pixels the painter would draw. Anywhere
// else, the part to be painted goes through an image kept for the purpose.
// (Handed the 24-bit raster itself, the painter would convert all of it into
// a new image on every paint, and then copy that.)
void TRasterArea::paintEvent(QPaintEvent* Event)
{
    const QImage Picture = this->Picture();
    if (Picture.isNull())
        return;
    QPainter Painter(this);
    QPaintEngine* const Engine = Painter.paintEngine();
    QPaintDevice* const Device = Engine ? Engine->paintDevice() : nullptr;
    const QTransform Place = Painter.deviceTransform();
    const auto Whole = [](qreal Shift) { return std::abs(Shift) < 1e6 && Shift == std::trunc(Shift); };
    if (Engine && Engine->type() == QPaintEngine::Raster && Device
        && Device->devType() == QInternal::Image && Place.type() <= QTransform::TxTranslate
        && Whole(Place.dx()) && Whole(Place.dy()) && !Painter.hasClipping()
        && Painter.opacity() == 1 && Painter.compositionMode() == QPainter::CompositionMode_SourceOver
        && devicePixelRatio() == 1) {
        QImage& Window = *static_cast<QImage*>(Device);
        const QImage::Format Format = Window.format();
        if ((Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32
             || Format == QImage::Format_ARGB32_Premultiplied)
            && Window.devicePixelRatio() == 1 && Window.isDetached()
            && !Engine->systemClip().isEmpty()) {
            const QPoint Offset(int(Place.dx()), int(Place.dy()));
            const QRegion Drawn = Engine->systemClip() & Window.rect()
                                  & Picture.rect().translated(Offset);
            for (const QRect& Part : Drawn)
                OpaqueArea(Picture, Part.translated(-Offset), Window, Part.topLeft());
            return;
        }
    }
    const QRect Area = Event->rect() & Picture.rect();
    if (Area.isEmpty())
        return;
    if (Shown.size() != Picture.size())
        Shown = QImage(Picture.size(), QImage::Format_RGB32);
    OpaqueArea(Picture, Area, Shown, Area.topLeft());
    Painter.drawImage(Area.topLeft(), Shown, Area);
}

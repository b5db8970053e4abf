// The raster as a drawing target: plane points are mapped to pixels with the
// world window's rounding, polyline segments are drawn by PixelLine, whole or
// not at all, and pen strokes by the round pen.
#pragma once

#include "core/drawing/DrawTarget.h"
#include "core/drawing/Raster.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A rectangle of pixels, edges included; empty when Right < Left.
struct TArea {
    std::int32_t Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;

    bool Empty() const { return Right < Left || Bottom < Top; }
    void Include(TScreenPoint P)
    {
        Left = std::min(Left, P.X);
        Top = std::min(Top, P.Y);
        Right = std::max(Right, P.X);
        Bottom = std::max(Bottom, P.Y);
    }
    void Add(const TArea& Other)
    {
        Left = std::min(Left, Other.Left);
        Top = std::min(Top, Other.Top);
        Right = std::max(Right, Other.Right);
        Bottom = std::max(Bottom, Other.Bottom);
    }
    // What of it lies within Width x Height.
    TArea Within(std::int32_t Width, std::int32_t Height) const
    {
        TArea Part{std::max(Left, 0), std::max(Top, 0), std::min(Right, Width - 1), std::min(Bottom, Height - 1)};
        return Part.Empty() ? TArea{} : Part;
    }
};

class TRasterTarget : public TDrawTarget {
public:
    explicit TRasterTarget(TRaster& Raster) : Raster(Raster) {}

    std::int32_t Width() const override { return Raster.Width(); }
    std::int32_t Height() const override { return Raster.Height(); }
    void Clear(TColour Background) override;
    void SetWindow(const TWorldWindow& NewWindow) override
    {
        Window = NewWindow;
        ForgetPoints();
    }
    void ForgetPoints() override { Mapped.Clear(); }
    void PenLine(TPoint2D A, TPoint2D B, TColour Colour, std::int32_t PenWidth) override;
    void StartPolyline(TPoint2D First, TPointKey Key, TColour Colour) override;
    void PolylineTo(TPoint2D Next, TPointKey Key) override;
    void EndPolyline() override {}
    void Polyline(const TPoint2D* Points, const TPointKey* Keys, int Count, TColour Colour) override;
    void Net(const TPoint2D* Grid, int Side, TColour Colour) override;
    // Dashes of 4 pixels on and 3 off along a polyline; a dashed pen stroke
    // in dashes of 3 pen widths, 2 apart. A polygon's pixels are those whose
    // centres it covers (RasterTargetLook.cpp).
    void SetDashed(bool Dashed) override
    {
        DashedLines = Dashed;
        DashPhase = 0;
    }
    void FillPolygon(const TPoint2D* Points, int Count, TColour Colour) override;
    // The raster target sets no glyphs: it keeps the texts, placed, in their
    // order, for a front end that can set them over the picture
    // (render/RasterText.h, or the web page's canvas); forgotten at each
    // clear.
    void Text(const TTextItem& Item) override
    {
        TPlacedText Placed;
        if (PlaceText(Window, Item, Placed))
            PlacedTexts.push_back(std::move(Placed));
    }
    const std::vector<TPlacedText>& Texts() const { return PlacedTexts; }

    // A's column, A's row, B's column, B's row, in this order.
    void Map(TPoint2D A, TPoint2D B, TScreenPoint& PA, TScreenPoint& PB) const;

    // The pixels that may have changed since the last call: what was written
    // and what a clear gave back to the background. A window showing the
    // raster repaints only these.
    TArea TakeChanged();

private:
    // The pixels drawn on since the last clear (the ends of every segment and
    // stroke, a pen width around a stroke's), and those a clear changed that
    // have not been taken yet.
    TArea Drawn, Cleared;
    TColour Background{};
    std::vector<TPlacedText> PlacedTexts;
    // The raster's edit count when this target last wrote it, and whether
    // anyone else has written it since the last clear (or there was none): every writing call
    // starts with an Own guard, which finds the count as this target left it
    // or marks the raster as written by others, and ends by taking the count.
    std::uint64_t OwnEdits = 0;
    bool Foreign = true;
    struct TOwn {
        TRasterTarget& Target;
        explicit TOwn(TRasterTarget& Target) : Target(Target)
        {
            Target.Foreign |= Target.Raster.Edits() != Target.OwnEdits;
        }
        ~TOwn() { Target.OwnEdits = Target.Raster.Edits(); }
    };

    // A's column, then its row; kept by its key for this picture.
    TScreenPoint MapOnce(TPoint2D P, TPointKey Key);
    TKeyed<TScreenPoint> Mapped;
    TRaster& Raster;
    TWorldWindow Window;
    TScreenPoint Last{}; // the pixel of the polyline's last point
    TColour PolylineColour{};
    bool DashedLines = false;
    int DashPhase = 0; // the pixels of the dash pattern gone by on this polyline
    void DashedPixelLine(TScreenPoint From, TScreenPoint To);
    void DashedPenLine(TScreenPoint From, TScreenPoint To, std::int32_t PenWidth, TColour Colour);
};

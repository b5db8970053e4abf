// The view window: a 24-bit raster, the mapping of a world window onto it,
// the axonometric projection, and the primitives that draw space segments
// and polylines into the raster.
#pragma once

#include "platform/FloatMath.h"
#include "platform/Image.h"

#include <QWidget>
#include <cstdint>

struct TPoint3D {
    double x, y, z;
};

// A point of the drawing plane; y grows upward.
struct TPoint2D {
    double x, y;
};

// A pixel position; Y counts rows from the top.
struct TScreenPoint {
    std::int32_t X, Y;
};

constexpr int PolyCapacity = 801;
using TPolyPoints = TPoint3D[PolyCapacity];

class TDraw3D : public QWidget {
public:
    explicit TDraw3D(QWidget* Parent = nullptr);

    // Components
    TPanel* Panel;
    TImage* Image;
    TImage* MemoryImage;

    // Fields, all zero until set
    double ScaleX = 0, ScaleY = 0;
    double OffsetX = 0, OffsetY = 0;
    TPoint2D AxisX{}, AxisY{}, AxisZ{};
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    double U = 0, DU = 0, V = 0, DV = 0;
    TPolyPoints PolyPoints{};

    // Raster and world window
    void SetImageSize(std::int32_t Width, std::int32_t Height);
    void FillImage(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);
    void SetWindow(double X1, double X2, double Y1, double Y2);
    std::int32_t ScreenX(double x) const { return RoundToInt(Extended(ScaleX) * x + OffsetX); }
    std::int32_t ScreenY(double y) const { return RoundToInt(Extended(OffsetY) - Extended(ScaleY) * y); }

    // Axonometric projection
    void SetAxonometry(double Alfa, double Beta);
    void Project(TPoint3D P, TPoint2D& Q) const
    {
        Q.x = Stored(Extended(AxisX.x) * P.x + Extended(AxisY.x) * P.y + Extended(AxisZ.x) * P.z);
        Q.y = Stored(Extended(AxisX.y) * P.x + Extended(AxisY.y) * P.y + Extended(AxisZ.y) * P.z);
    }
    static void VectorFromTo(TPoint3D A, TPoint3D B, TPoint3D& Difference);
    static double DotProduct(TPoint3D A, TPoint3D B);
    static double VectorLength(TPoint3D A);

    // Drawing
    void PixelLine(TScreenPoint P1, TScreenPoint P2, std::uint8_t Red, std::uint8_t Green,
                   std::uint8_t Blue);
    void Line3D(TPoint3D A, TPoint3D B, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);
    void Polyline3D(const TPolyPoints& Points, std::uint16_t Count, std::uint8_t Red,
                    std::uint8_t Green, std::uint8_t Blue);
    void PenLine3D(TPoint3D A, TPoint3D B, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);

    // Many points projected and mapped at once, each as Line3D does it; a
    // point that cannot be placed faults as it would there. Then lines
    // between consecutive pixels, as a polyline of those points draws them.
    void MapPoints(const TPoint3D* Points, int Count, TScreenPoint* Pixels) const;
    void PixelPolyline(const TScreenPoint* Pixels, int Count, std::uint8_t Red, std::uint8_t Green,
                       std::uint8_t Blue);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void EndPixels(TPoint3D A, TPoint3D B, TScreenPoint& PA, TScreenPoint& PB) const;
    TScreenPoint Pixel(TPoint3D P) const; // projected and mapped

    // Where pixel lines go: the raster's rows, fetched once for a whole
    // polyline, the size that decides what lies inside, and the colour.
    struct TLineTarget {
        TBitmap::TRows Rows;
        int Width, Height;
        TPixelBytes Colour;
    };
    TLineTarget LineTarget(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue);
    static void DrawPixelLine(const TLineTarget& Target, TScreenPoint P1, TScreenPoint P2);
};

extern TDraw3D* Draw3D;

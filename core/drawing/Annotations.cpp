#include "core/drawing/Annotations.h"

#include "core/drawing/Curvature.h"
#include "core/drawing/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A point of the picture in pixels (column right, row down).
struct TPixelPlace {
    double X, Y;
};

// Where the plane point P lies on the picture, unrounded.
TPixelPlace PixelOf(const TWorldWindow& Window, TPoint2D P)
{
    return {double(Extended(Window.ScaleX) * P.x + Window.OffsetX),
            double(Extended(Window.OffsetY) - Extended(Window.ScaleY) * P.y)};
}

// The plane point at a place of the picture; false where the window cannot
// take it back within a pixel (a mapping so far from the origin that a
// pixel is lost in rounding), when marks in pixels are left out.
bool PlaneOf(const TWorldWindow& Window, TPixelPlace At, TPoint2D& P)
{
    if (!(Window.ScaleX > 0) || !(Window.ScaleY > 0))
        return false;
    P.x = double((Extended(At.X) - Window.OffsetX) / Window.ScaleX);
    P.y = double((Extended(Window.OffsetY) - At.Y) / Window.ScaleY);
    std::int32_t Column, Row;
    return std::isfinite(P.x) && std::isfinite(P.y) && Window.Column(P.x, Column) && Window.Row(P.y, Row)
           && std::fabs(Column - At.X) <= 1 && std::fabs(Row - At.Y) <= 1;
}

// A text beside the plane point Anchor's place moved (AtX, AtY) pixels, its
// box turned the way (Dx, Dy) points (a unit vector in pixels) and Gap
// pixels along it from there.
TTextItem Beside(TPoint2D Anchor, double AtX, double AtY, double Dx, double Dy, double Gap, double Size,
                 std::string Text)
{
    TTextItem Item;
    Item.Anchor = Anchor;
    Item.ShiftX = AtX + Gap * Dx;
    Item.ShiftY = AtY + Gap * Dy;
    constexpr double Slant = 0.38; // below it, the box is centred that way
    Item.Across = Dx > Slant ? -1 : Dx < -Slant ? 1 : 0;
    Item.Along = Dy > Slant ? -1 : Dy < -Slant ? 1 : 0;
    Item.Size = Size;
    Item.Colour = AnnotationColour;
    Item.Text = std::move(Text);
    return Item;
}
// The same beside a place of the picture, given in pixels: the anchor is
// the plane's origin, the place reached by the shift, so that nothing is
// rounded on the way through the plane.
TTextItem Beside(const TWorldWindow& Window, TPixelPlace At, double Dx, double Dy, double Gap, double Size,
                 std::string Text)
{
    const TPixelPlace Origin = PixelOf(Window, {0, 0});
    return Beside({0, 0}, At.X - Origin.X, At.Y - Origin.Y, Dx, Dy, Gap, Size, std::move(Text));
}

// (Dx, Dy) as a unit vector; Fallback where it has no direction.
void Normalize(double& Dx, double& Dy, double FallbackX, double FallbackY)
{
    const double Length = std::hypot(Dx, Dy);
    if (Length > 1e-9 && std::isfinite(Length)) {
        Dx /= Length;
        Dy /= Length;
    } else {
        const double Fallback = std::hypot(FallbackX, FallbackY);
        Dx = FallbackX / Fallback;
        Dy = FallbackY / Fallback;
    }
}

std::string CornerName(const char* Name, TCorner Corner)
{
    return std::string(Name) + "(" + std::to_string(Corner.u) + "," + std::to_string(Corner.v) + ")";
}

// A one-pixel line between two places of the picture.
void PixelLine(TDrawTarget& Target, const TWorldWindow& Window, TPixelPlace A, TPixelPlace B)
{
    TPoint2D Ends[2];
    if (PlaneOf(Window, A, Ends[0]) && PlaneOf(Window, B, Ends[1]))
        Target.Polyline(Ends, nullptr, 2, AnnotationColour);
}

} // namespace

double AnnotationSize(std::int32_t Width, std::int32_t Height)
{
    return std::clamp(std::floor(std::min(Width, Height) / 38.0 + 0.5), 11.0, 40.0);
}

void DrawCornerLabels(TDraw3D& View, const TPatch& Table, bool Vectors, bool Twists, double Size)
{
    const TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    TPoint2D Plane[4];
    TPixelPlace At[4];
    double MiddleX = 0, MiddleY = 0;
    for (int k = 0; k < 4; ++k) {
        View.Project(Table(Corners[k], TRole::Point), Plane[k]);
        At[k] = PixelOf(View.Window, Plane[k]);
        MiddleX += At[k].X / 4;
        MiddleY += At[k].Y / 4;
    }
    const double Gap = Size / 2 + 2;
    for (int k = 0; k < 4; ++k) {
        const TCorner Corner = Corners[k];
        // Away from the middle; for a patch collapsed to a point, each
        // corner to its own side, u = 1 to the right and v = 1 upwards.
        double Dx = At[k].X - MiddleX, Dy = At[k].Y - MiddleY;
        Normalize(Dx, Dy, Corner.u ? 1 : -1, Corner.v ? -1 : 1);
        View.Target.Text(Beside(Plane[k], 0, 0, Dx, Dy, Gap, Size, CornerName("P", Corner)));
        if (!Vectors)
            continue;
        for (const TRole Role : {TRole::TangentU, TRole::TangentV, TRole::Twist}) {
            if (Role == TRole::Twist && !Twists)
                continue;
            TPoint3D Tip;
            if (Role == TRole::Twist) {
                const TPoint3D& Point = Table(Corner, TRole::Point);
                const TPoint3D& Twist = Table(Corner, TRole::Twist);
                Tip = {Stored(Extended(Point.x) + Twist.x), Stored(Extended(Point.y) + Twist.y),
                       Stored(Extended(Point.z) + Twist.z)};
            } else {
                Tip = TangentTip(Table, Corner, Role);
            }
            TPoint2D P;
            View.Project(Tip, P);
            const TPixelPlace End = PixelOf(View.Window, P);
            double Tx = End.X - At[k].X, Ty = End.Y - At[k].Y;
            Normalize(Tx, Ty, Dx, Dy);
            const char* Name = Role == TRole::TangentU ? "Pu" : Role == TRole::TangentV ? "Pv" : "Puv";
            View.Target.Text(Beside(P, 0, 0, Tx, Ty, Gap, Size, CornerName(Name, Corner)));
        }
    }
}

void DrawAxesTriad(TDraw3D& View, double Size)
{
    const double Margin = 3 * Size, Length = 2 * Size;
    const TPixelPlace Origin{Margin, View.Target.Height() - 1 - Margin};
    const TPoint2D* const Axes[3] = {&View.Axonometry.AxisX, &View.Axonometry.AxisY, &View.Axonometry.AxisZ};
    const char* const Names[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        // The axis's image, y turned downwards for the picture's rows.
        const double Ax = Axes[k]->x, Ay = -Axes[k]->y;
        const TPixelPlace End{Origin.X + Length * Ax, Origin.Y + Length * Ay};
        PixelLine(View.Target, View.Window, Origin, End);
        double Dx = Ax, Dy = Ay;
        Normalize(Dx, Dy, 0, -1);
        View.Target.Text(Beside(View.Window, End, Dx, Dy, Size / 4 + 1, Size, Names[k]));
    }
}

void DrawCurvatureLegend(TDraw3D& View, TSurfaceFill Kind, double Range, double Size)
{
    const TWorldWindow& Window = View.Window;
    const double Right = View.Target.Width() - 1 - Size, Left = Right - Size;
    const double Top = 2.5 * Size, Bottom = Top + 8 * Size;
    constexpr int Strips = 32;
    bool Placed = true;
    for (int k = 0; k < Strips && Placed; ++k) {
        const double From = Top + (Bottom - Top) * k / Strips, To = Top + (Bottom - Top) * (k + 1) / Strips;
        // The strip's value at its middle, +Range at the top.
        const double Value = Range * (1 - (2 * k + 1.0) / Strips);
        TPoint2D Corners[4];
        Placed = PlaneOf(Window, {Left, From}, Corners[0]) && PlaneOf(Window, {Right, From}, Corners[1])
                 && PlaneOf(Window, {Right, To}, Corners[2]) && PlaneOf(Window, {Left, To}, Corners[3]);
        if (Placed)
            View.Target.FillPolygon(Corners, 4, CurvatureColour(Value, Range));
    }
    const TPixelPlace Frame[5] = {{Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}, {Left, Top}};
    for (int k = 0; k < 4; ++k)
        PixelLine(View.Target, Window, Frame[k], Frame[k + 1]);
    const double Gap = Size / 3;
    // A patch flat in this sense everywhere (a cylinder's Gaussian
    // curvature) has a range of 0: the bar's middle alone is numbered.
    if (Range > 0)
        View.Target.Text(Beside(Window, {Left, Top}, -1, 0, Gap, Size, LegendNumber(Range, true)));
    View.Target.Text(Beside(Window, {Left, (Top + Bottom) / 2}, -1, 0, Gap, Size, "0"));
    if (Range > 0)
        View.Target.Text(Beside(Window, {Left, Bottom}, -1, 0, Gap, Size, LegendNumber(-Range)));
    TTextItem Name = Beside(Window, {Right, Top - (TextAscent + TextDescent) * Size / 2}, 0, -1, Gap, Size,
                            Kind == TSurfaceFill::Mean ? "Mean curvature H" : "Gaussian curvature K");
    Name.Across = 1; // its right end over the bar's
    View.Target.Text(Name);
}

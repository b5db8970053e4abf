// The redraw's short cuts against the plain way of drawing: the scene against
// a segment-by-segment drawing of it, polylines against Line3D, the pen
// against its definition, the paint against the raster; and the steps of an
// angle, which draw in place and do not make the viewer grow.
#include "Headless.h"
#include "ProgramFixture.h"
#include "ViewFixture.h"

#include "panel/ControlPanel.h"
#include "platform/Application.h"
#include "platform/FloatMath.h"

#include <QApplication>
#include <QBackingStore>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

bool SameBits(double A, double B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

bool SameBits(const TPoint3D& A, const TPoint3D& B)
{
    return SameBits(A.x, B.x) && SameBits(A.y, B.y) && SameBits(A.z, B.z);
}

// ---- The scene ----

// The scene drawn the plain way: each point evaluated where the sweeps reach
// it, each segment of a curve projected and mapped on its own by Line3D.
void PlainScene(TDraw3D& View, double Alfa, double Beta)
{
    const Extended Width = View.Image->width(), Height = View.Image->height();
    View.Y2 = Stored(Divide((Extended(View.X2) - View.X1) * Height, Width) + View.Y1);
    View.SetWindow(View.X1, View.X2, View.Y1, View.Y2);
    View.SetAxonometry(Alfa, Beta);

    const auto& C = Coefficients;
    const struct {
        const TPoint3D &Corner, &Vector;
        int Sign;
        std::uint8_t Red, Green;
    } Tangents[] = {
        {C[1][1], C[1][0], -1, 150, 0}, {C[1][1], C[0][1], -1, 0, 150},
        {C[1][2], C[1][3], 1, 150, 0},  {C[1][2], C[0][2], -1, 0, 150},
        {C[2][1], C[2][0], -1, 150, 0}, {C[2][1], C[3][1], 1, 0, 150},
        {C[2][2], C[3][2], 1, 0, 150},  {C[2][2], C[2][3], 1, 150, 0},
    };
    for (const auto& Tangent : Tangents) {
        const Extended Sign = Tangent.Sign;
        const TPoint3D End = Tangent.Corner;
        const TPoint3D Start{Stored(End.x + Sign * Tangent.Vector.x), Stored(End.y + Sign * Tangent.Vector.y),
                             Stored(End.z + Sign * Tangent.Vector.z)};
        View.PenLine3D(Start, End, Tangent.Red, Tangent.Green, 0);
    }

    View.DU = View.DV = 0.05;
    const auto Within = [](double P, double Step) { return 1 + Extended(Step) >= P; };
    const auto Next = [](double P, double Step) { return Stored(Extended(P) + Step); };
    const auto Curve = [&View](int Count) {
        for (int k = 0; k + 1 < Count; ++k)
            View.Line3D(View.PolyPoints[k], View.PolyPoints[k + 1], 0, 0, 200);
    };
    for (View.U = 0; Within(View.U, View.DU); View.U = Next(View.U, View.DU)) {
        int k = 0;
        for (View.V = 0; Within(View.V, View.DV); View.V = Next(View.V, View.DV))
            SurfacePoint(View.U, View.V, View.PolyPoints[k++]);
        Curve(k);
    }
    for (View.V = 0; Within(View.V, View.DV); View.V = Next(View.V, View.DV)) {
        int k = 0;
        for (View.U = 0; Within(View.U, View.DU); View.U = Next(View.U, View.DU))
            SurfacePoint(View.U, View.V, View.PolyPoints[k++]);
        Curve(k);
    }
}

class SceneAgainstPlainTest : public ViewFixture {
protected:
    TDraw3D Plain;

    SceneAgainstPlainTest()
    {
        Draw3D = &View;
        Plain.SetImageSize(500, 505);
        Plain.Image->Canvas.Pen.Width = 2;
        FillCoefficients();
    }
    ~SceneAgainstPlainTest() override
    {
        Draw3D = nullptr;
        ClearCoefficients();
    }

    // Both views from the same state, drawn each its own way: the same
    // fault, raster, parameters and polyline points.
    void ExpectSameDrawing(double X1, double X2, double Y1, double Alfa, double Beta)
    {
        for (TDraw3D* Each : {&View, &Plain}) {
            Each->X1 = X1;
            Each->X2 = X2;
            Each->Y1 = Y1;
        }
        const std::string Fault = FaultOf([&] { TControl_Panel::DrawSurface(Alfa, Beta); });
        EXPECT_EQ(Fault, FaultOf([&] { PlainScene(Plain, Alfa, Beta); }));
        EXPECT_TRUE(View.Image->Bitmap.Picture() == Plain.Image->Bitmap.Picture()) << Fault;
        EXPECT_TRUE(SameBits(View.U, Plain.U)) << View.U << " " << Plain.U;
        EXPECT_TRUE(SameBits(View.V, Plain.V)) << View.V << " " << Plain.V;
        EXPECT_TRUE(SameBits(View.Y2, Plain.Y2));
        for (int K = 0; K < PolyCapacity; ++K)
            ASSERT_TRUE(SameBits(View.PolyPoints[K], Plain.PolyPoints[K])) << K;
    }

    void Fill()
    {
        View.FillImage(255, 255, 255);
        Plain.FillImage(255, 255, 255);
    }
};

TEST_F(SceneAgainstPlainTest, ViewsAndWindows)
{
    const struct { double X1, X2, Y1, Alfa, Beta; } Cases[] = {
        {-300, 300, -300, 20, 30},  {-300, 300, -300, 45, 45},   {-300, 300, -300, 1, 89},
        {-300, 300, -300, 89, 1},   {-300, 300, -300, 120, 30},  {-300, 300, -300, 300, 200},
        {-300, 300, -300, -40, 50}, {-60, 60, -60, 20, 30},      {-3, 3, -3, 70, 10},
        {300, -300, -300, 20, 30},  {100, 700, -200, 35, 60},    {-1e15, 1e15, 0, 20, 30},
        {-300, 300, -300, 0, 30},   {5, 5, -300, 20, 30},        {-1e-7, 1e-7, -1e-7, 20, 30},
        {-300, 300, 1e18, 20, 30},  {-DBL_MAX, DBL_MAX, -DBL_MAX, 20, 30},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.X1 << ", " << Case.X2 << ", " << Case.Y1 << " at "
                                        << Case.Alfa << ", " << Case.Beta);
        Fill();
        ExpectSameDrawing(Case.X1, Case.X2, Case.Y1, Case.Alfa, Case.Beta);
        // Again over the first picture, with whatever the first drawing kept.
        ExpectSameDrawing(Case.X1, Case.X2, Case.Y1, Case.Beta, Case.Alfa);
    }
}

// Tables written straight into Coefficients between drawings, some of them
// such that a point of the net cannot be placed on the raster or cannot even
// be evaluated: the drawing stops at the same curve, with the same fault.
TEST_F(SceneAgainstPlainTest, TablesChangedBetweenDrawings)
{
    const double Max = DBL_MAX;
    const struct {
        const char* What;
        void (*Change)();
        double X1, X2, Y1;
    } Cases[] = {
        {"the patch's own table", [] { FillCoefficients(); }, -300, 300, -300},
        {"one corner moved", [] { Coefficients[1][1].z = 75; }, -300, 300, -300},
        {"back again", [] { Coefficients[1][1].z = 0; }, -300, 300, -300},
        {"a twist vector", [] { Coefficients[0][3] = {40, -30, 90}; }, -300, 300, -300},
        {"the empty table", [] { ClearCoefficients(); },
         -300, 300, -300},
        {"the patch's own table again", [] { FillCoefficients(); }, -300, 300, -300},
        {"a net point beyond the 32-bit columns", [] { Coefficients[0][0] = {1e12, 0, 0}; }, -300, 300, -300},
        {"a net point that is not a number", [] { Coefficients[3][3].x = NAN; }, -300, 300, -300},
        {"a net point beyond the reals",
         [] {
             FillCoefficients();
             Coefficients[1][1].x = Coefficients[1][0].x = 1.75e308;
         },
         -Max / 2, Max / 2, -Max / 2},
        {"and one within them", [] { Coefficients[1][1].x = Coefficients[1][0].x = 1.6e308; }, -Max / 2,
         Max / 2, -Max / 2},
        {"the patch's own table at last", [] { FillCoefficients(); }, -300, 300, -300},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Case.Change();
        for (const auto& Angles : {std::pair{20.0, 30.0}, {65.0, 15.0}}) {
            Fill();
            ExpectSameDrawing(Case.X1, Case.X2, Case.Y1, Angles.first, Angles.second);
        }
    }
}

// ---- Polylines ----

class PolylineAgainstLinesTest : public ViewFixture {
protected:
    TDraw3D Lines;

    PolylineAgainstLinesTest()
    {
        Lines.SetImageSize(500, 505);
        Lines.FillImage(255, 255, 255);
        for (TDraw3D* Each : {&View, &Lines}) {
            Each->SetWindow(-300, 300, -300, 306);
            Each->SetAxonometry(20, 30);
        }
    }
};

// Each point is mapped once in a polyline; a point that cannot be placed
// must still stop it where segment-by-segment drawing stops, with the fault
// that comes first there: both ends are projected before either is mapped.
TEST_F(PolylineAgainstLinesTest, FaultsWhereSegmentBySegmentDrawingFaults)
{
    const TPoint3D Beyond{1e10, 0, 0};                     // its column is beyond 32 bits
    const TPoint3D Huge{-DBL_MAX, -DBL_MAX, DBL_MAX};     // its projection overflows
    const TPoint3D NotANumber{NAN, 0, 0};
    const struct {
        int Count;
        std::vector<std::pair<int, TPoint3D>> Bad;
        const char* Fault;
    } Cases[] = {
        {21, {}, "no fault"},
        {21, {{0, Beyond}, {1, Huge}}, FloatFault::Overflow},
        {21, {{0, Beyond}}, FloatFault::InvalidOp},
        {21, {{0, Huge}}, FloatFault::Overflow},
        {21, {{1, Beyond}, {2, Huge}}, FloatFault::InvalidOp},
        {21, {{5, Beyond}}, FloatFault::InvalidOp},
        {21, {{5, NotANumber}}, FloatFault::InvalidOp},
        {21, {{5, Huge}}, FloatFault::Overflow},
        {21, {{5, Beyond}, {6, Huge}}, FloatFault::InvalidOp},
        {21, {{20, Huge}}, FloatFault::Overflow},
        {20, {{20, Huge}}, "no fault"},
        {2, {{1, NotANumber}}, FloatFault::InvalidOp},
        {1, {{0, Huge}}, "no fault"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Count << " points, " << Case.Bad.size() << " bad");
        TPolyPoints Points{};
        for (int K = 0; K < PolyCapacity; ++K)
            Points[K] = {-200 + 19.0 * (K % 21), 150 - 13.0 * (K % 21), 40.0 * (K % 5)};
        for (const auto& [Index, Point] : Case.Bad)
            Points[Index] = Point;
        View.FillImage(255, 255, 255);
        Lines.FillImage(255, 255, 255);
        EXPECT_EQ(FaultOf([&] { View.Polyline3D(Points, Case.Count, 0, 0, 200); }), Case.Fault);
        EXPECT_EQ(FaultOf([&] {
                      for (int K = 0; K + 1 < Case.Count; ++K)
                          Lines.Line3D(Points[K], Points[K + 1], 0, 0, 200);
                  }),
                  Case.Fault);
        EXPECT_TRUE(View.Image->Bitmap.Picture() == Lines.Image->Bitmap.Picture());
    }
}

// ---- The pen ----

// The pen's definition, pixel by pixel: the centre (2Px + 1, 2Py + 1) lies
// closer than the radius to the segment, round caps included, all in
// doubled coordinates and exactly: the nearer end when the centre projects
// outside the segment, the line through it otherwise.
bool Covered(long long Ax, long long Ay, long long Bx, long long By, long long Radius, long long Px,
             long long Py)
{
    __extension__ typedef __int128 Wide;
    const long long Cx = 2 * Px + 1, Cy = 2 * Py + 1;
    const long long Dx = Bx - Ax, Dy = By - Ay;
    const Wide L = Wide(Dx) * Dx + Wide(Dy) * Dy;
    const Wide T = Wide(Cx - Ax) * Dx + Wide(Cy - Ay) * Dy; // |D| times the projection
    const Wide R2 = Wide(Radius) * Radius;
    if (L == 0 || T <= 0)
        return Wide(Cx - Ax) * (Cx - Ax) + Wide(Cy - Ay) * (Cy - Ay) < R2;
    if (T >= L)
        return Wide(Cx - Bx) * (Cx - Bx) + Wide(Cy - By) * (Cy - By) < R2;
    const Wide Cross = Wide(Cx - Ax) * Dy - Wide(Cy - Ay) * Dx; // |D| times the distance
    return Cross * Cross < R2 * L;
}

class PenTest : public ViewFixture {};

TEST_F(PenTest, StrokesCoverExactlyThePixelsCloserThanHalfTheWidth)
{
    std::mt19937 Random(29);
    std::uniform_int_distribution<int> Near(-40, 540), Far(-3000, 3500), Length(-6, 6);
    // The widest pens, around the limit of the row-by-row runs, only now and then.
    const int Widths[] = {1, 2, 2, 2, 3, 4, 5, 7, 12, 40, 2, 3, 1, 2, 4096, 2, 3, 1, 2, 4097};
    for (int I = 0; I < 300; ++I) {
        const int Width = Widths[I % std::size(Widths)];
        int X0 = Near(Random), Y0 = Near(Random), X1, Y1;
        switch (I % 4) {
        case 0: X1 = Near(Random), Y1 = Near(Random); break;              // across the raster
        case 1: X1 = X0 + Length(Random), Y1 = Y0 + Length(Random); break; // short, or a dot
        case 2: X1 = Far(Random), Y1 = Y0; break;                         // horizontal, far out
        default: X1 = Far(Random), Y1 = Far(Random); break;              // leaving the raster
        }
        View.FillImage(255, 255, 255);
        View.Image->Canvas.Pen.Width = Width;
        View.Image->Canvas.Pen.Color = 150;
        View.Image->Canvas.MoveTo(X0, Y0);
        View.Image->Canvas.LineTo(X1, Y1);

        const long long Odd = Width % 2;
        const long long Ax = 2LL * X0 + Odd, Ay = 2LL * Y0 + Odd, Bx = 2LL * X1 + Odd, By = 2LL * Y1 + Odd;
        QImage Want(500, 505, QImage::Format_BGR888);
        Want.fill(Qt::white);
        for (int Py = 0; Py < 505; ++Py)
            for (int Px = 0; Px < 500; ++Px)
                if (Covered(Ax, Ay, Bx, By, Width, Px, Py))
                    Want.setPixel(Px, Py, qRgb(150, 0, 0));
        const QImage& Got = View.Image->Bitmap.Picture();
        if (Got == Want)
            continue;
        for (int Py = 0; Py < 505; ++Py)
            for (int Px = 0; Px < 500; ++Px)
                ASSERT_EQ(Got.pixel(Px, Py), Want.pixel(Px, Py))
                    << "pixel " << Px << "," << Py << " of width " << Width << ": " << X0 << "," << Y0
                    << " to " << X1 << "," << Y1;
    }
}

// ---- The paint ----

class PaintTest : public SceneFixture {
protected:
    PaintTest()
    {
        View.FillImage(10, 200, 30);
        TControl_Panel::DrawSurface(20, 30);
    }
};

// The image control painted onto images of several formats, whole or in
// part, at an offset: what it paints is the raster, pixel for pixel, and
// nothing outside the part asked for.
TEST_F(PaintTest, PaintsTheRasterPixelForPixel)
{
    const QImage& Raster = View.Image->Bitmap.Picture();
    const QRect Whole(0, 0, 500, 505);
    const struct { QImage::Format Format; QPoint Offset; QRegion Part; } Cases[] = {
        {QImage::Format_RGB32, {0, 0}, Whole},
        {QImage::Format_ARGB32_Premultiplied, {0, 0}, Whole},
        {QImage::Format_ARGB32, {7, 3}, Whole},
        {QImage::Format_RGB32, {0, 0}, QRegion(100, 120, 37, 250) + QRegion(300, 10, 150, 20)},
        {QImage::Format_RGB888, {0, 0}, Whole}, // painted through a 32-bit copy
        {QImage::Format_RGB888, {5, 9}, QRegion(240, 240, 30, 30)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "format " << Case.Format << " at " << Case.Offset.x() << ","
                                        << Case.Offset.y());
        QImage Target(520, 520, Case.Format);
        Target.fill(Qt::magenta);
        View.Image->render(&Target, Case.Offset, Case.Part);
        // The part's top-left corner goes to the offset.
        const QPoint Shift = Case.Offset - Case.Part.boundingRect().topLeft();
        int Wrong = 0;
        for (int Y = 0; Y < Target.height(); ++Y)
            for (int X = 0; X < Target.width(); ++X) {
                const QPoint At = QPoint(X, Y) - Shift;
                const QRgb Want = Case.Part.contains(At) && Raster.rect().contains(At)
                                      ? Raster.pixel(At)
                                      : QColor(Qt::magenta).rgb();
                if (Target.pixel(X, Y) != Want && ++Wrong <= 3)
                    ADD_FAILURE() << "pixel " << X << "," << Y;
            }
        EXPECT_EQ(Wrong, 0);
    }
    const QImage Grabbed = View.Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Grabbed == Raster.convertToFormat(QImage::Format_RGB32));
}

// ---- Steps of an angle ----

// The viewer as it starts, errors recorded instead of shown, Start pressed.
class StepTest : public ::testing::Test, protected TProgram {
protected:
    StepTest()
    {
        Control_Panel->Start_Button->click();
        QCoreApplication::processEvents();
    }

    // Steps of the horizontal angle with its spin button, up and down by
    // turns, each followed by the events it leaves.
    void Steps(int Count)
    {
        for (int K = 0; K < Count; ++K, Up = !Up) {
            if (Up)
                Control_Panel->SpinEditAlfa->UpClick();
            else
                Control_Panel->SpinEditAlfa->DownClick();
            QCoreApplication::processEvents();
        }
    }
    bool Up = true;
};

// Each step refills and redraws the one raster there is: its pixels stay
// where they were, so no step makes a copy of it, and a step there and back
// shows the picture it started from.
TEST_F(StepTest, StepsDrawIntoTheOneRaster)
{
    const QImage& Raster = Draw3D->Image->Bitmap.Picture();
    const uchar* const Pixels = Raster.constBits();
    const QImage Before = Raster.copy();
    Steps(1);
    EXPECT_EQ(Control_Panel->SpinEditAlfa->text(), "25");
    EXPECT_FALSE(Raster == Before);
    Steps(9);
    EXPECT_EQ(Control_Panel->SpinEditAlfa->text(), "20");
    EXPECT_EQ(Raster.constBits(), Pixels);
    EXPECT_TRUE(Raster == Before);
    EXPECT_TRUE(Errors.empty());
}

// What the view window holds after a step, in the window system's own image:
// the raster from the image control's corner (1, 1) on, up to the panel's
// last column and row, which clip its last ones.
TEST_F(StepTest, TheWindowShowsTheRasterAfterEachStep)
{
    QPaintDevice* const Device = Draw3D->backingStore()->paintDevice();
    ASSERT_EQ(Device->devType(), QInternal::Image);
    const QImage& Window = *static_cast<QImage*>(Device);
    const QPoint Corner = Draw3D->Image->mapTo(Draw3D, QPoint(0, 0));
    ASSERT_EQ(Corner, QPoint(1, 1));
    for (int Step = 0; Step < 3; ++Step) {
        Steps(1);
        const QImage& Raster = Draw3D->Image->Bitmap.Picture();
        int Wrong = 0;
        for (int Y = 0; Y < 504; ++Y)
            for (int X = 0; X < 499; ++X)
                if (Window.pixel(X + 1, Y + 1) != Raster.pixel(X, Y) && ++Wrong <= 3)
                    ADD_FAILURE() << "pixel " << X << "," << Y << " after step " << Step;
        EXPECT_EQ(Wrong, 0);
    }
}

// Resident memory, peak and current, after a thousand steps more than it
// was after the first thousand: the same within a small margin. (Growth of
// half a kilobyte a step would show as 500 kB.)
TEST_F(StepTest, ResidentMemoryDoesNotGrowWithTheSteps)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back in its quarantine: resident memory "
                    "grows with every step whatever the viewer does";
#endif
    const long MarginKiB = 384;
    Steps(1000);
    const long PeakAfterFirst = StatusKiB("VmHWM"), NowAfterFirst = StatusKiB("VmRSS");
    ASSERT_GT(PeakAfterFirst, 0);
    Steps(1000);
    EXPECT_LE(StatusKiB("VmHWM"), PeakAfterFirst + MarginKiB);
    EXPECT_LE(StatusKiB("VmRSS"), NowAfterFirst + MarginKiB);
    EXPECT_TRUE(Errors.empty());
}

} // namespace

// The paint against the raster; and the steps of an angle, which draw in
// place and do not make the viewer grow. (The scene, the polylines and the
// pen against their own definitions are in test_scene.cpp and
// test_geometry.cpp.)
#include "Headless.h"
#include "ProgramFixture.h"

#include "panel/ControlPanel.h"
#include "platform/Application.h"

#include <QApplication>
#include <QBackingStore>

namespace {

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

// Turning the view by hand: drags turn it and move it, the wheel zooms, keys
// step it, and the patch's handles drag its points and tangents; the panel
// always shows what is drawn, and the picture is always the renderer's for
// the panel's values.
#include "ProgramFixture.h"

#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/TextToFloat.h"
#include "toolkit/SpinEdit.h"
#include "viewer/NumberField.h"
#include "viewer/PatchEditor.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ViewControlTest : public ::testing::Test, protected TProgram {
protected:
    QWidget* Area = View->Image();
    TSpinEdit* Alfa = Control<TSpinEdit>("HorizontalAngleBox");
    TSpinEdit* Beta = Control<TSpinEdit>("VerticalAngleBox");

    ViewControlTest()
    {
        Control<QPushButton>("StartButton")->click();
        View->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(View));
    }

    double Field(const char* Name) { return TextToFloat(Control<QLineEdit>(Name)->text().toStdString()); }

    // What kivotel-render draws for the panel's values and the patch in use.
    TRaster Rendered()
    {
        TPicture Picture;
        Picture.Draw({TextToFloat(Alfa->text().toStdString()), TextToFloat(Beta->text().toStdString()),
                      Field("LeftField"), Field("RightField"), Field("BottomField")},
                     Patch().Patch());
        return Picture.Raster;
    }

    // A drag through the given points, the pointer's moves coming faster than
    // they are drawn.
    void DragThrough(Qt::MouseButton Button, Qt::KeyboardModifiers Keys, std::vector<QPoint> Points)
    {
        QTest::mousePress(Area, Button, Keys, Points.front());
        for (std::size_t K = 1; K < Points.size(); ++K) {
            QMouseEvent Move(QEvent::MouseMove, Points[K], Area->mapToGlobal(Points[K]), Qt::NoButton,
                             Button, Keys);
            QApplication::sendEvent(Area, &Move);
        }
        QCoreApplication::processEvents();
        QTest::mouseRelease(Area, Button, Keys, Points.back());
    }

    void Wheel(QPoint At, int Notches)
    {
        QWheelEvent Event(At, Area->mapToGlobal(At), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Area, &Event);
    }
};

const QPoint Away(470, 30); // no handle near

TEST_F(ViewControlTest, ADragTurnsTheViewThroughThePanel)
{
    const struct {
        Qt::KeyboardModifiers Keys;
        QPoint By;
        const char *Alfa, *Beta;
    } Cases[] = {
        {Qt::NoModifier, {-20, 10}, "30", "35"},     // 10 degrees each way, by 2 pixels a degree
        {Qt::NoModifier, {41, 0}, "1", "30"},        // from 20 to 0, held at 1 on its side
        {Qt::NoModifier, {43, 0}, "359", "30"},      // from 20 past 0, round to 359
        {Qt::NoModifier, {-700, 0}, "10", "30"},     // 370: round the full turn
        {Qt::NoModifier, {0, 400}, "20", "89"},      // held within the vertical range
        {Qt::NoModifier, {0, -400}, "20", "1"},
        {Qt::ControlModifier, {-13, 15}, "25", "35"}, // 26.5 and 37.5, snapped
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.By.x() << "," << Case.By.y());
        Alfa->setText("20");
        Beta->setText("30");
        DragThrough(Qt::LeftButton, Case.Keys, {Away, Away + Case.By / 3, Away + Case.By / 2, Away + Case.By});
        EXPECT_EQ(Alfa->text(), Case.Alfa);
        EXPECT_EQ(Beta->text(), Case.Beta);
        EXPECT_TRUE(Raster() == Rendered());
        EXPECT_TRUE(Shown() == ImageOf(Raster()));
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ViewControlTest, TheWheelZoomsAboutThePointer)
{
    // The world point under the pointer, before and after.
    const auto WorldAt = [this](QPoint At) {
        const double X1 = Field("LeftField"), X2 = Field("RightField"), Y1 = Field("BottomField");
        const double PerPixel = (X2 - X1) / 500;
        return QPointF(X1 + At.x() * PerPixel, Y1 + (505 - At.y()) * PerPixel);
    };
    const QPoint At(100, 200);
    const QPointF Before = WorldAt(At);
    Wheel(At, 1);
    EXPECT_NEAR(Field("RightField") - Field("LeftField"), 600 / 1.25, 1e-9);
    EXPECT_NEAR(WorldAt(At).x(), Before.x(), 1e-9);
    EXPECT_NEAR(WorldAt(At).y(), Before.y(), 1e-9);
    EXPECT_EQ(Control<QLineEdit>("TopField")->text(),
              QString::fromStdString(ShortestText(Field("BottomField") + 505 * (Field("RightField") - Field("LeftField")) / 500)));
    EXPECT_TRUE(Raster() == Rendered());
    Wheel(At, -2);
    EXPECT_NEAR(Field("RightField") - Field("LeftField"), 600 * 1.25, 1e-9);
    EXPECT_NEAR(WorldAt(At).x(), Before.x(), 1e-9);
    EXPECT_TRUE(Raster() == Rendered());

    // Zoomed in past where the net's points can be placed: refused quietly.
    for (int K = 0; K < 200; ++K)
        Wheel(At, 1);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Raster() == Rendered());
    EXPECT_GT(Field("RightField") - Field("LeftField"), 0);
}

TEST_F(ViewControlTest, AMiddleDragOrShiftDragMovesTheWindow)
{
    DragThrough(Qt::MiddleButton, Qt::NoModifier, {Away, Away + QPoint(50, -25)});
    EXPECT_EQ(Control<QLineEdit>("LeftField")->text(), "-360");
    EXPECT_EQ(Control<QLineEdit>("RightField")->text(), "240");
    EXPECT_EQ(Control<QLineEdit>("BottomField")->text(), "-330");
    EXPECT_TRUE(Raster() == Rendered());
    DragThrough(Qt::LeftButton, Qt::ShiftModifier, {Away, Away + QPoint(-50, 25)});
    EXPECT_EQ(Field("LeftField"), -300);
    EXPECT_EQ(Field("BottomField"), -300);
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
}

TEST_F(ViewControlTest, KeysTurnZoomAndGoHome)
{
    QTest::keyClick(View, Qt::Key_Right);
    EXPECT_EQ(Alfa->text(), "19");
    QTest::keyClick(View, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Beta->text(), "35");
    QTest::keyClick(View, Qt::Key_Plus);
    EXPECT_EQ(Field("RightField") - Field("LeftField"), 480);
    EXPECT_TRUE(Raster() == Rendered());
    QTest::keyClick(View, Qt::Key_Home);
    EXPECT_EQ(Alfa->text(), "20");
    EXPECT_EQ(Beta->text(), "30");
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
}

// The corner (0, 0) is drawn at pixel (175, 175) in the start-up view, and
// its tangent along u ends at (-250, -250, -200).
TEST_F(ViewControlTest, AHandleDragChangesThatVectorOnlyAndIsOneUndoStep)
{
    const QPoint Corner(175, 175);
    Viewer->Editor(); // its fields follow the drag
    // Which handles the pointer takes is the model's (test_model); here the
    // drag's events reach it.
    TAxonometry A;
    A.SetAxonometry(20, 30);
    DragThrough(Qt::LeftButton, Qt::NoModifier, {Corner, Corner + QPoint(10, 0), Corner + QPoint(30, 12)});
    const TPatch& Now = Patch().Patch();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (!(i == 1 && j == 1)) {
                EXPECT_TRUE(SameBits(Now.Table[i][j], StandardPatch.Table[i][j])) << i << j;
            }
        }
    // The point stays under the pointer: it is drawn where the drag ended.
    TPoint2D Q;
    A.Project(Now.Table[1][1], Q);
    EXPECT_EQ(std::lround(Q.x * 500 / 600 + 250), 205);
    EXPECT_EQ(std::lround(255 - Q.y * 500 / 600), 187);
    EXPECT_TRUE(Raster() == Rendered());
    // The editor's fields follow.
    EXPECT_EQ(TextToFloat(Viewer->Editor()->Field({{0, 0}, TRole::Point, 0})->text().toStdString()),
              Now.Table[1][1].x);

    Viewer->Model().Session().Undo();
    EXPECT_TRUE(Patch().Patch() == StandardPatch);
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_TRUE(Errors.empty());
}

// Escape during any drag puts back everything as it was at the press: the
// angles, the world window, the patch and its history, the picture.
TEST_F(ViewControlTest, EscapeDuringEveryDragPutsEverythingBack)
{
    const struct {
        const char* Drag;
        Qt::MouseButton Button;
        QPoint From; // pressed here
    } Drags[] = {
        {"turn", Qt::LeftButton, Away},
        {"move", Qt::MiddleButton, Away},
        {"handle", Qt::LeftButton, QPoint(175, 175)}, // the corner (0, 0)
    };
    const QImage StartUp = ImageOf(ReadPng(TestData("startup.png")));
    for (const auto& Drag : Drags) {
        SCOPED_TRACE(Drag.Drag);
        const QPoint To = Drag.From + QPoint(-40, 40);
        QTest::mousePress(Area, Drag.Button, Qt::NoModifier, Drag.From);
        QTest::mouseMove(Area, To);
        QCoreApplication::processEvents();
        EXPECT_FALSE(Shown() == StartUp); // the drag has drawn
        QTest::keyClick(View, Qt::Key_Escape);
        QTest::mouseRelease(Area, Drag.Button, Qt::NoModifier, To);
        EXPECT_EQ(Alfa->text(), "20");
        EXPECT_EQ(Beta->text(), "30");
        EXPECT_EQ(Control<QLineEdit>("LeftField")->text(), "-300");
        EXPECT_EQ(Control<QLineEdit>("RightField")->text(), "300");
        EXPECT_EQ(Control<QLineEdit>("BottomField")->text(), "-300");
        EXPECT_TRUE(Patch().Patch() == StandardPatch);
        EXPECT_EQ(Patch().Steps().Count(), 0u);
        EXPECT_TRUE(Shown() == StartUp);
        // The drag is over: the pointer's moves draw nothing.
        QTest::mouseMove(Area, To + QPoint(30, 30));
        QCoreApplication::processEvents();
        EXPECT_TRUE(Shown() == StartUp);
    }
    EXPECT_TRUE(Errors.empty());
}

// A drag whose moves are each drawn before the next comes is still one step
// of the history, however many moves it has.
TEST_F(ViewControlTest, AHandleDragOfManyMovesIsOneStep)
{
    const QPoint Corner(175, 175);
    QTest::mousePress(Area, Qt::LeftButton, Qt::NoModifier, Corner);
    for (int K = 1; K <= 12; ++K) {
        QTest::mouseMove(Area, Corner + QPoint(3 * K, 2 * K));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(Area, Qt::LeftButton, Qt::NoModifier, Corner + QPoint(36, 24));
    const TPatch Dragged = Patch().Patch();
    EXPECT_FALSE(Dragged == StandardPatch);
    const TPatchHistory& History = Patch().Steps();
    EXPECT_EQ(History.Count(), 1u);
    EXPECT_EQ(History.Done(), 1u);
    Viewer->Model().Session().Undo();
    EXPECT_TRUE(Patch().Patch() == StandardPatch);
    Viewer->Model().Session().Redo();
    EXPECT_TRUE(Patch().Patch() == Dragged);
    EXPECT_TRUE(Errors.empty());
}

} // namespace

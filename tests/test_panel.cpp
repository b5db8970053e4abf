// The two windows and the control panel's commands, driven through the real
// controls with key and mouse events.
#include "ProgramFixture.h"
#include "panel/ControlPanel.h"
#include "platform/Application.h"

#include <QApplication>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

class PanelTest : public ::testing::Test, protected TProgram {
protected:
    TControl_Panel* Panel = Control_Panel;

    PanelTest()
    {
        Panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Panel));
    }

    bool RasterIsWhite()
    {
        const QImage& Bits = Draw3D->Image->Bitmap.Picture();
        for (int Y = 0; Y < Bits.height(); ++Y)
            for (int X = 0; X < Bits.width(); ++X)
                if (Bits.pixel(X, Y) != qRgb(255, 255, 255))
                    return false;
        return true;
    }

    QImage Raster() { return Draw3D->Image->Bitmap.Picture().copy(); }

    void Type(QLineEdit* Edit, const QString& Text)
    {
        Edit->setFocus(Qt::MouseFocusReason);
        Edit->selectAll();
        if (Text.isEmpty())
            QTest::keyClick(Edit, Qt::Key_Delete);
        else
            QTest::keyClicks(Edit, Text);
    }

    void Leave(QWidget* Control) { QTest::keyClick(Control, Qt::Key_Tab); }

    void PressStart() { QTest::mouseClick(Panel->Start_Button, Qt::LeftButton); }

    QImage StartUpPicture() { return QImage(QString(KIVOTEL_TEST_DATA) + "/startup.png"); }
    bool Shows(const QImage& Picture)
    {
        return Raster().convertToFormat(QImage::Format_RGB32)
               == Picture.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PanelTest, StartUpWindows)
{
    EXPECT_EQ(Application.MainForm, Draw3D);
    EXPECT_EQ(Draw3D->windowTitle(), "Orthographical Axonometry of Talvish Surface");
    EXPECT_EQ(Draw3D->size(), QSize(500, 505));
    EXPECT_EQ(Draw3D->pos(), QPoint(350, 90));
    EXPECT_TRUE(Draw3D->isVisible());
    EXPECT_TRUE(RasterIsWhite());
    EXPECT_EQ(Draw3D->Image->Canvas.Pen.Width, 2);

    EXPECT_EQ(Panel->windowTitle(), "Kivotel - Control Panel");
    EXPECT_EQ(Panel->pos(), QPoint(39, 91));
    EXPECT_EQ(Panel->size(), QSize(304, 113));
    EXPECT_TRUE(Panel->isVisible());
    EXPECT_TRUE(Panel->isWindow());
    EXPECT_EQ(QApplication::focusWidget(), Panel->Start_Button);

    const struct { QWidget* Control; QRect Place; QString Text; } Controls[] = {
        {Panel->Start_Button, {197, 85, 39, 20}, "Start"},
        {Panel->StaticText10, {7, 7, 96, 20}, "Viewing Angles"},
        {Panel->StaticText14, {167, 7, 39, 20}, "Scale"},
        {Panel->StaticText15, {167, 33, 20, 20}, "x ="},
        {Panel->StaticText16, {167, 59, 21, 20}, "y ="},
        {Panel->EditX1, {193, 33, 40, 21}, "-300"},
        {Panel->EditX2, {239, 33, 39, 21}, "300"},
        {Panel->EditY1, {193, 59, 40, 21}, "-300"},
        {Panel->EditY2, {239, 59, 39, 21}, "306"},
        {Panel->Exit_Button, {242, 85, 40, 20}, "Exit"},
        {Panel->StaticText4, {7, 33, 94, 20}, "Horizont. Angle"},
        {Panel->StaticText5, {7, 59, 87, 20}, "Vertical Angle"},
        {Panel->SpinEditAlfa, {104, 32, 49, 22}, "20"},
        {Panel->SpinEditBeta, {104, 56, 49, 22}, "30"},
    };
    for (const auto& Case : Controls) {
        EXPECT_EQ(Case.Control->geometry(), Case.Place) << Case.Text.toStdString();
        QString Text = Case.Control->property("text").toString();
        EXPECT_EQ(Text, Case.Text);
    }
    EXPECT_FALSE(Panel->EditY2->isEnabled());
    EXPECT_EQ(Panel->StaticText4->font().pixelSize(), 15);
    EXPECT_EQ(Panel->EditX1->font().pixelSize(), 10);
    // Until the first command every number of the model is zero.
    EXPECT_TRUE(Draw3D->X1 == 0 && Draw3D->X2 == 0 && Draw3D->Y1 == 0 && Alfa == 0 && Beta == 0);
}

TEST_F(PanelTest, TabWalksTheControlsInDesignOrder)
{
    const std::vector<QWidget*> Order = {Panel->EditX1,      Panel->EditX2,       Panel->EditY1,
                                         Panel->Exit_Button, Panel->SpinEditAlfa, Panel->SpinEditBeta,
                                         Panel->Start_Button};
    for (QWidget* Next : Order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next) << Next->property("text").toString().toStdString();
    }
}

TEST_F(PanelTest, StartDrawsTheStartUpPicture)
{
    PressStart();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Draw3D->X1 == -300 && Draw3D->X2 == 300 && Draw3D->Y1 == -300 && Draw3D->Y2 == 306);
    EXPECT_TRUE(Alfa == 20 && Beta == 30);
    EXPECT_EQ(Coefficients[2][3].z, 200);
    EXPECT_TRUE(Shows(StartUpPicture()));
}

TEST_F(PanelTest, LeavingAWorldWindowEditShowsTheTopY)
{
    const struct { const char* X1; const char* X2; const char* Y1; const char* Y2; } Cases[] = {
        {"-300", "300", "-300", "306.00"},
        {"300", "-300", "-300", "-906.00"},
        {"5", "5", "-300", "-300.00"},
        {" 0.125 ", "0.125", "0.125", "0.13"},
    };
    for (const auto& Case : Cases) {
        Panel->EditX2->setText(Case.X2);
        Panel->EditY1->setText(Case.Y1);
        Type(Panel->EditX1, Case.X1);
        Leave(Panel->EditX1);
        EXPECT_EQ(Panel->EditY2->text(), Case.Y2) << Case.X1 << " " << Case.X2;
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, EqualLeftAndRightReportsDivisionByZeroAndLeavesTheRasterWhite)
{
    Type(Panel->EditX2, "-300");
    PressStart(); // leaving the edit for the button shows Y1 as the top
    EXPECT_EQ(Panel->EditY2->text(), "-300.00");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, PressingStartInAnEditStoresTheWindowFirst)
{
    Type(Panel->EditX1, "-600");
    PressStart();
    EXPECT_EQ(Panel->EditY2->text(), "609.00");
    EXPECT_EQ(Draw3D->X1, -600);
    EXPECT_TRUE(Errors.empty());
    EXPECT_FALSE(Shows(StartUpPicture()));
}

TEST_F(PanelTest, TextThatIsNoNumberIsReported)
{
    Type(Panel->EditX1, "1.5x");
    PressStart(); // leaving the edit reports it, and so does Start
    EXPECT_EQ(Errors, (std::vector<QString>{"'1.5x' is not a valid number.",
                                            "'1.5x' is not a valid number."}));
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, OverflowKeepsTheValuesStoredBeforeIt)
{
    Panel->EditX1->setText("-100");
    Type(Panel->EditX2, "1e400");
    Leave(Panel->EditX2);
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point overflow."});
    EXPECT_EQ(Draw3D->X1, -100);
    EXPECT_EQ(Draw3D->X2, 0);
    EXPECT_EQ(Panel->EditY2->text(), "306");
}

TEST_F(PanelTest, ZeroHorizontalAngleFaultsUntilTheBoxIsLeft)
{
    PressStart();
    Type(Panel->SpinEditAlfa, "0");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
    Leave(Panel->SpinEditAlfa);
    EXPECT_EQ(Panel->SpinEditAlfa->text(), "1");
    EXPECT_EQ(Alfa, 1);
    EXPECT_FALSE(RasterIsWhite());
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(PanelTest, VerticalAngleOutsideTheRangeDrawsThenIsLimitedOnLeaving)
{
    PressStart();
    Type(Panel->SpinEditBeta, "120");
    EXPECT_EQ(Beta, 120);
    const QImage At120 = Raster();
    Leave(Panel->SpinEditBeta);
    EXPECT_EQ(Panel->SpinEditBeta->text(), "89");
    EXPECT_EQ(Beta, 89);
    EXPECT_NE(Raster(), At120);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, ClearedAngleDrawsWithOneAndStaysEmpty)
{
    PressStart();
    Type(Panel->SpinEditAlfa, "");
    EXPECT_EQ(Alfa, 1);
    Leave(Panel->SpinEditAlfa);
    EXPECT_EQ(Panel->SpinEditAlfa->text(), "");
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, StepsStopAtTheLimitAndThenDrawNothing)
{
    PressStart();
    Type(Panel->SpinEditAlfa, "85");
    QTest::keyClick(Panel->SpinEditAlfa, Qt::Key_Up);
    EXPECT_EQ(Panel->SpinEditAlfa->text(), "89");
    EXPECT_EQ(Alfa, 89);
    Draw3D->FillImage(1, 2, 3); // a mark that any redraw would wipe
    const QImage Marked = Raster();
    QTest::mouseClick(Panel->SpinEditAlfa->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Panel->SpinEditAlfa->text(), "89");
    EXPECT_EQ(Raster(), Marked);
}

TEST_F(PanelTest, AngleChangeBeforeStartFaults)
{
    QTest::mouseClick(Panel->SpinEditAlfa->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Panel->SpinEditAlfa->text(), "25");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, SpinButtonAfterAnEditDrawsTheEmptyTableWithTheNewWindow)
{
    Type(Panel->EditX1, "-150");
    QTest::mouseClick(Panel->SpinEditBeta->DownButton(), Qt::LeftButton);
    EXPECT_EQ(Panel->EditY2->text(), "154.50"); // the edit was left first
    EXPECT_EQ(Beta, 25);
    EXPECT_TRUE(Errors.empty());
    // Everything collapses onto the origin's pixel and its neighbours.
    const QImage Picture = Raster();
    int Drawn = 0;
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            if (Picture.pixel(X, Y) != qRgb(255, 255, 255))
                ++Drawn;
    EXPECT_GT(Drawn, 0);
    EXPECT_LE(Drawn, 9);
}

TEST_F(PanelTest, ActivationChangesDoNotLeaveAnEdit)
{
    Panel->EditX1->setFocus(Qt::MouseFocusReason);
    Panel->EditX1->setText("-100");
    Draw3D->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Draw3D));
    Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Panel));
    EXPECT_EQ(Panel->EditY2->text(), "306");
    Leave(Panel->EditX1);
    EXPECT_EQ(Panel->EditY2->text(), "104.00");
}

// Runs the event loop with Action as its first event; the loop's exit code,
// or -1 if it was still running a moment later.
int RunLoopWith(const std::function<void()>& Action)
{
    QTimer StillRunning;
    StillRunning.setSingleShot(true);
    QObject::connect(&StillRunning, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    StillRunning.start(300);
    QTimer::singleShot(0, Action);
    return Application.Run();
}

TEST_F(PanelTest, ClosingTheControlPanelOnlyHidesIt)
{
    EXPECT_EQ(RunLoopWith([this] { Panel->close(); }), -1);
    EXPECT_FALSE(Panel->isVisible());
    EXPECT_TRUE(Draw3D->isVisible());
    EXPECT_EQ(RunLoopWith([] { Draw3D->close(); }), 0);
}

TEST_F(PanelTest, ClosingTheViewWindowEndsTheProgramWhileThePanelIsOpen)
{
    EXPECT_EQ(RunLoopWith([] { Draw3D->close(); }), 0);
}

TEST_F(PanelTest, ExitEndsTheProcessWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QTest::mouseClick(Panel->Exit_Button, Qt::LeftButton), testing::ExitedWithCode(0), "");
}

} // namespace

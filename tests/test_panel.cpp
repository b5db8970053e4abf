// The two windows and the control panel's commands, driven through the real
// controls with key and mouse events.
#include "ProgramFixture.h"
#include "toolkit/SpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

namespace {

class PanelTest : public ::testing::Test, protected TProgram {
protected:
    const TDraw3D& Axonometry = Scene().View;

    PanelTest()
    {
        Panel->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Panel));
    }

    bool RasterIsWhite() { return Drawn(Raster()).empty(); }

    void Type(QLineEdit* Edit, const QString& Text)
    {
        if (!Panel->isActiveWindow()) { // a box was open
            Panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Panel));
        }
        Edit->setFocus(Qt::MouseFocusReason);
        Edit->selectAll();
        if (Text.isEmpty())
            QTest::keyClick(Edit, Qt::Key_Delete);
        else
            QTest::keyClicks(Edit, Text);
    }

    void Leave(QWidget* Control) { QTest::keyClick(Control, Qt::Key_Tab); }

    void PressStart() { QTest::mouseClick(StartButton, Qt::LeftButton); }

    bool ShowsStartUpPicture() { return Raster() == ReadPng(TestData("startup.png")); }
};

TEST_F(PanelTest, StartUpWindows)
{
    // The view window is the main window; the panel is a window owned by it.
    EXPECT_EQ(View->parentWidget(), nullptr);
    EXPECT_EQ(Panel->parentWidget(), View);
    EXPECT_EQ(QApplication::activeWindow(), Panel);
    EXPECT_EQ(View->windowTitle(), "Orthographical Axonometry of Talvish Surface");
    EXPECT_EQ(View->size(), QSize(500, 505));
    EXPECT_EQ(View->pos(), QPoint(350, 90));
    EXPECT_TRUE(View->isVisible());
    EXPECT_TRUE(RasterIsWhite());
    EXPECT_EQ(Axonometry.PenWidth, 2);

    EXPECT_EQ(Panel->windowTitle(), "Kivotel - Control Panel");
    EXPECT_EQ(Panel->pos(), QPoint(39, 91));
    // The controls keep their area of 304 x 113 below the menu bar.
    QWidget* const Controls = Control("Controls");
    QWidget* const Menus = Panel->findChild<QMenuBar*>();
    ASSERT_TRUE(Menus);
    EXPECT_EQ(Controls->geometry(), QRect(0, Menus->height(), 304, 113));
    EXPECT_EQ(Panel->size(), QSize(304, 113 + Menus->height()));
    EXPECT_TRUE(Panel->isVisible());
    EXPECT_TRUE(Panel->isWindow());
    EXPECT_EQ(QApplication::focusWidget(), StartButton);
    EXPECT_FALSE(TopField->isEnabled());
    // Until the first command every number of the model is zero.
    EXPECT_TRUE(Axonometry.X1 == 0 && Axonometry.X2 == 0 && Axonometry.Y1 == 0 && Scene().Alfa == 0
                && Scene().Beta == 0);
}

// What a person reads on the panel: every text in full, within the panel, no
// control over another, each caption at the left of its row.
TEST_F(PanelTest, EveryControlIsReadableAndInItsRow)
{
    const struct { const char* Name; QString Text; int Pixels; } Controls[] = {
        {"StartButton", "Start", 10},         {"AnglesLabel", "Viewing Angles", 15},
        {"ScaleLabel", "Scale", 15},         {"XLabel", "x =", 15},
        {"YLabel", "y =", 15},           {"LeftField", "-300", 10},
        {"RightField", "300", 10},                 {"BottomField", "-300", 10},
        {"TopField", "306", 10},                 {"ExitButton", "Exit", 10},
        {"HorizontalAngleLabel", "Horizont. Angle", 15}, {"VerticalAngleLabel", "Vertical Angle", 15},
        {"HorizontalAngleBox", "20", 10},            {"VerticalAngleBox", "30", 10},
    };
    std::vector<QWidget*> Placed;
    for (const auto& Case : Controls) {
        SCOPED_TRACE(Case.Name);
        QWidget* const Widget = Control(Case.Name);
        EXPECT_EQ(Widget->property("text").toString(), Case.Text);
        EXPECT_EQ(Widget->font().pixelSize(), Case.Pixels);
        EXPECT_TRUE(Widget->parentWidget()->rect().contains(Widget->geometry()));
        EXPECT_LE(Widget->fontMetrics().horizontalAdvance(Case.Text), Widget->width());
        for (QWidget* Other : Placed)
            EXPECT_FALSE(Widget->geometry().intersects(Other->geometry()))
                << Other->objectName().toStdString();
        Placed.push_back(Widget);
    }
    // Rows: a caption, then its controls to the right, centred on one line.
    const std::vector<std::vector<const char*>> Rows = {
        {"AnglesLabel", "ScaleLabel"},
        {"HorizontalAngleLabel", "HorizontalAngleBox", "XLabel", "LeftField", "RightField"},
        {"VerticalAngleLabel", "VerticalAngleBox", "YLabel", "BottomField", "TopField"},
        {"StartButton", "ExitButton"},
    };
    int Above = -1;
    for (const auto& Row : Rows) {
        const QRect First = Control(Row.front())->geometry();
        EXPECT_GT(First.center().y(), Above) << Row.front();
        for (std::size_t K = 1; K < Row.size(); ++K) {
            const QRect Place = Control(Row[K])->geometry();
            EXPECT_GT(Place.left(), Control(Row[K - 1])->geometry().left()) << Row[K];
            EXPECT_LE(std::abs(Place.center().y() - First.center().y()), 2) << Row[K];
        }
        Above = First.bottom();
    }
}

TEST_F(PanelTest, TabWalksTheControlsInTheirOrder)
{
    const std::vector<QWidget*> Order = {LeftField,      RightField,       BottomField,
                                         ExitButton, HorizontalAngleBox, VerticalAngleBox,
                                         StartButton};
    for (QWidget* Next : Order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next) << Next->property("text").toString().toStdString();
    }
}

TEST_F(PanelTest, StartDrawsTheStartUpPicture)
{
    PressStart();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Axonometry.X1 == -300 && Axonometry.X2 == 300 && Axonometry.Y1 == -300 && Axonometry.Y2 == 306);
    EXPECT_TRUE(Scene().Alfa == 20 && Scene().Beta == 30);
    EXPECT_TRUE(Scene().Coefficients() == StandardPatch);
    EXPECT_TRUE(ShowsStartUpPicture());
}

TEST_F(PanelTest, LeavingAWorldWindowEditShowsTheTopY)
{
    const struct { const char* X1; const char* X2; const char* Y1; const char* Y2; } Cases[] = {
        {"-300", "300", "-300", "306"},
        {"300", "-300", "-300", "-906"},
        {"5", "5", "-300", "-300"},
        {" 0.125 ", "0.125", "0.125", "0.125"},
    };
    for (const auto& Case : Cases) {
        RightField->setText(Case.X2);
        BottomField->setText(Case.Y1);
        Type(LeftField, Case.X1);
        Leave(LeftField);
        EXPECT_EQ(TopField->text(), Case.Y2) << Case.X1 << " " << Case.X2;
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, EqualLeftAndRightReportsDivisionByZeroAndLeavesTheRasterWhite)
{
    Type(RightField, "-300");
    PressStart(); // leaving the edit for the button shows Y1 as the top
    EXPECT_EQ(TopField->text(), "-300");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, PressingStartInAnEditStoresTheWindowFirst)
{
    Type(LeftField, "-600");
    PressStart();
    EXPECT_EQ(TopField->text(), "609");
    EXPECT_EQ(Axonometry.X1, -600);
    EXPECT_TRUE(Errors.empty());
    EXPECT_FALSE(ShowsStartUpPicture());
}

TEST_F(PanelTest, TextThatIsNoNumberIsReported)
{
    Type(LeftField, "1.5x");
    PressStart(); // leaving the edit reports it, and so does Start
    EXPECT_EQ(Errors, (std::vector<QString>{"'1.5x' is not a valid number.",
                                            "'1.5x' is not a valid number."}));
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, OverflowKeepsTheValuesStoredBeforeIt)
{
    LeftField->setText("-100");
    Type(RightField, "1e400");
    Leave(RightField);
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point overflow."});
    EXPECT_EQ(Axonometry.X1, -100);
    EXPECT_EQ(Axonometry.X2, 0);
    EXPECT_EQ(TopField->text(), "306");
}

TEST_F(PanelTest, ZeroHorizontalAngleFaultsUntilTheBoxIsLeft)
{
    PressStart();
    Type(HorizontalAngleBox, "0");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
    Leave(HorizontalAngleBox);
    EXPECT_EQ(HorizontalAngleBox->text(), "1");
    EXPECT_EQ(Scene().Alfa, 1);
    EXPECT_FALSE(RasterIsWhite());
    EXPECT_EQ(Errors.size(), 1u);
}

TEST_F(PanelTest, VerticalAngleOutsideTheRangeDrawsThenIsLimitedOnLeaving)
{
    PressStart();
    Type(VerticalAngleBox, "120");
    EXPECT_EQ(Scene().Beta, 120);
    const TRaster At120 = Raster();
    Leave(VerticalAngleBox);
    EXPECT_EQ(VerticalAngleBox->text(), "89");
    EXPECT_EQ(Scene().Beta, 89);
    EXPECT_TRUE(Raster() != At120);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, ClearedAngleDrawsWithOneAndStaysEmpty)
{
    PressStart();
    Type(HorizontalAngleBox, "");
    EXPECT_EQ(Scene().Alfa, 1);
    Leave(HorizontalAngleBox);
    EXPECT_EQ(HorizontalAngleBox->text(), "");
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, StepsStopAtTheLimitAndThenDrawNothing)
{
    PressStart();
    for (auto [Spin, Typed, Limit] : {std::tuple{VerticalAngleBox, "85", 89}, std::tuple{HorizontalAngleBox, "357", 359}}) {
        SCOPED_TRACE(Spin->objectName().toStdString());
        Type(Spin, Typed);
        QTest::keyClick(Spin, Qt::Key_Up);
        EXPECT_EQ(Spin->text(), QString::number(Limit));
        EXPECT_EQ(Spin == HorizontalAngleBox ? Scene().Alfa : Scene().Beta, Limit);
        const_cast<TRaster&>(Raster()).FillImage(1, 2, 3); // a mark that any redraw would wipe
        const TRaster Marked = Raster();
        QTest::mouseClick(Spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(Spin->text(), QString::number(Limit));
        EXPECT_TRUE(Raster() == Marked);
    }
}

// The horizontal box takes the full turn that turning by hand gives: an
// angle of 349 stays when the box is tabbed through, and nothing is drawn.
TEST_F(PanelTest, TabbingThroughTheHorizontalBoxKeepsAnAngleTurnedByHand)
{
    PressStart();
    Viewer->Model().Session().SetAngles(349, 30);
    EXPECT_EQ(HorizontalAngleBox->text(), "349");
    const_cast<TRaster&>(Raster()).FillImage(1, 2, 3);
    const TRaster Marked = Raster();
    HorizontalAngleBox->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(HorizontalAngleBox, Qt::Key_Tab);
    EXPECT_EQ(HorizontalAngleBox->text(), "349");
    EXPECT_EQ(Scene().Alfa, 349);
    EXPECT_TRUE(Raster() == Marked);
    // A typed angle beyond the turn is set to the nearer limit on leaving.
    Type(HorizontalAngleBox, "400");
    Leave(HorizontalAngleBox);
    EXPECT_EQ(HorizontalAngleBox->text(), "359");
    EXPECT_EQ(Scene().Alfa, 359);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, AngleChangeBeforeStartFaults)
{
    QTest::mouseClick(HorizontalAngleBox->UpButton(), Qt::LeftButton);
    EXPECT_EQ(HorizontalAngleBox->text(), "25");
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_TRUE(RasterIsWhite());
}

TEST_F(PanelTest, SpinButtonAfterAnEditDrawsTheEmptyTableWithTheNewWindow)
{
    Type(LeftField, "-150");
    QTest::mouseClick(VerticalAngleBox->DownButton(), Qt::LeftButton);
    EXPECT_EQ(TopField->text(), "154.5"); // the edit was left first
    EXPECT_EQ(Scene().Beta, 25);
    EXPECT_TRUE(Errors.empty());
    // Everything collapses onto the origin's pixel and its neighbours.
    const std::size_t Pixels = Drawn(Raster()).size();
    EXPECT_GT(Pixels, 0u);
    EXPECT_LE(Pixels, 9u);
}

TEST_F(PanelTest, ActivationChangesDoNotLeaveAnEdit)
{
    LeftField->setFocus(Qt::MouseFocusReason);
    LeftField->setText("-100");
    View->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(View));
    Panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Panel));
    EXPECT_EQ(TopField->text(), "306");
    Leave(LeftField);
    EXPECT_EQ(TopField->text(), "104");
}

// The top edge that the panel shows is for the view window's client area as
// it is now; the drawing still derives its own from the raster's size.
TEST_F(PanelTest, TopYFollowsTheViewWindowsSize)
{
    const struct { QSize Size; const char* X1; const char* Y2; } Cases[] = {
        {{600, 505}, "-300", "205"},  // 505 * 600 / 600 - 300
        {{500, 1010}, "-300", "912"}, // 1010 * 600 / 500 - 300
        {{300, 600}, "-300", "900"},   // 600 * 600 / 300 - 300
    };
    for (const auto& Case : Cases) {
        View->resize(Case.Size);
        Type(LeftField, Case.X1);
        Leave(LeftField);
        EXPECT_EQ(TopField->text(), Case.Y2) << Case.Size.width() << " x " << Case.Size.height();
    }
    Type(LeftField, "-300");
    PressStart();
    EXPECT_EQ(Axonometry.Y2, 306);
    EXPECT_TRUE(ShowsStartUpPicture());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PanelTest, TheTopYShowsTheStartOfALongValue)
{
    RightField->setText("123456.789012");
    BottomField->setText("0");
    Type(LeftField, "0");
    Leave(LeftField);
    // 505 * 123456.789012 / 500 = 124691.35690212, to the nearest double.
    EXPECT_TRUE(TopField->text().startsWith("124691.3569021")) << TopField->text().toStdString();
    // The whole value in the tool tip.
    EXPECT_EQ(TopField->toolTip(), TopField->text());
    // It looks as a field of its size does with the text's start in view.
    QLineEdit Start(Panel);
    Start.setGeometry(TopField->geometry());
    Start.setEnabled(false);
    Start.setText(TopField->text());
    Start.setCursorPosition(0);
    EXPECT_TRUE(TopField->grab().toImage() == Start.grab().toImage());
}

TEST_F(PanelTest, EnterPressesTheFocusedStartButton)
{
    ASSERT_EQ(QApplication::focusWidget(), StartButton);
    QTest::keyClick(StartButton, Qt::Key_Return);
    EXPECT_TRUE(ShowsStartUpPicture());
    const_cast<TRaster&>(Raster()).FillImage(255, 255, 255);
    QTest::keyClick(StartButton, Qt::Key_Enter); // the keypad's
    EXPECT_TRUE(ShowsStartUpPicture());
    EXPECT_TRUE(Errors.empty());
}

// The real error box, while it is open: its text, its size, and what the box
// does with the mouse button's release.
class ErrorBoxTest : public PanelTest {
protected:
    TBoxWatcher Boxes;
    std::vector<TBoxWatcher::TSeen>& Seen = Boxes.Seen;

    ErrorBoxTest() { ErrorBoxStandIn = nullptr; } // the box itself
};

TEST_F(ErrorBoxTest, TextIsPlainAndLongTextsAreCutInTheMiddle)
{
    const QString Markup = "<h1>x</h1><img src=/usr/share/pixmaps/debian-logo.png>";
    Type(LeftField, Markup);
    Leave(LeftField);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, "'" + Markup + "' is not a valid number.");
    EXPECT_EQ(Seen[0].Format, Qt::PlainText);

    LeftField->setText("-300");
    const QString Long = "B" + QString(5000, 'x') + "E";
    Type(RightField, Long);
    Leave(RightField);
    ASSERT_EQ(Seen.size(), 2u);
    const QString Text = Seen[1].Text;
    EXPECT_TRUE(Text.startsWith("'Bxxxx")) << Text.toStdString();
    EXPECT_TRUE(Text.endsWith("xxxxE' is not a valid number.")) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QChar(0x2026)));
    EXPECT_LT(Text.size(), 100);
    EXPECT_TRUE(Seen[1].Screen.contains(Seen[1].Frame));
}

// A command that runs out of memory says so in words, in the box, and the
// program goes on.
TEST_F(ErrorBoxTest, NoMemoryIsSaidInWords)
{
    RunCommand([] { throw std::bad_alloc(); });
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, "not enough memory to finish the command.");
}

// A click on Start that leaves a field with a bad number: the box opens on the
// press and takes the release; Start is not left drawn pressed.
TEST_F(ErrorBoxTest, StartIsNotLeftPressedByTheBoxOpenedOnItsPress)
{
    Boxes.InBox = [](QMessageBox* Box) { QTest::mouseRelease(Box, Qt::LeftButton); };
    Type(LeftField, "12abc");
    QTest::mousePress(StartButton, Qt::LeftButton);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, "'12abc' is not a valid number.");
    EXPECT_FALSE(StartButton->isDown());
    QTest::mouseRelease(StartButton, Qt::LeftButton);
    EXPECT_TRUE(RasterIsWhite());
}

// A bad world-window entry gets one box, when its field is left: leaving
// the next fields, typed into or not, opens no other to take what is typed
// next. Typed again, it is a new entry with a box of its own; mended, the
// window is stored.
TEST_F(ErrorBoxTest, ABadWorldWindowEntryGetsOneBox)
{
    Type(LeftField, "abc");
    Leave(LeftField);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0].Text, "'abc' is not a valid number.");
    Type(RightField, "250");
    Leave(RightField);
    Leave(BottomField);
    EXPECT_EQ(Seen.size(), 1u);
    EXPECT_EQ(RightField->text(), "250");
    Type(LeftField, "abc");
    Leave(LeftField);
    EXPECT_EQ(Seen.size(), 2u);
    Type(LeftField, "-250");
    Leave(LeftField);
    EXPECT_EQ(Seen.size(), 2u);
    EXPECT_EQ(TopField->text(), "205"); // 505 * 500 / 500 - 300
    PressStart();
    EXPECT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Axonometry.X1, -250);
    EXPECT_EQ(Axonometry.X2, 250);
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
    return QApplication::exec();
}

TEST_F(PanelTest, ClosingTheControlPanelOnlyHidesIt)
{
    EXPECT_EQ(RunLoopWith([this] { Panel->close(); }), -1);
    EXPECT_FALSE(Panel->isVisible());
    EXPECT_TRUE(View->isVisible());
    EXPECT_EQ(RunLoopWith([this] { View->close(); }), 0);
}

TEST_F(PanelTest, ClosingTheViewWindowEndsTheProgramWhileThePanelIsOpen)
{
    EXPECT_EQ(RunLoopWith([this] { View->close(); }), 0);
}

// Exit, by its button (clicked, or Enter while it has the focus) and by Ctrl+Q
// in either window, ends the program with status 0 at once; with unsaved
// changes to the patch it asks first, and Cancel keeps the program running.
TEST_F(PanelTest, ExitEndsTheProgramAfterAskingAboutUnsavedChanges)
{
    const auto CtrlQ = [](QWidget* Window) { // in the active window, as a shortcut needs
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Qt::Key_Q, Qt::ControlModifier);
    };
    TBoxWatcher Boxes;
    const struct { const char* Way; std::function<void()> Exit; } Ways[] = {
        {"Exit clicked", [this] { QTest::mouseClick(ExitButton, Qt::LeftButton); }},
        {"Enter on Exit",
         [this] {
             ExitButton->setFocus(Qt::TabFocusReason);
             QTest::keyClick(ExitButton, Qt::Key_Return);
         }},
        {"Ctrl+Q in the panel", [&] { CtrlQ(Panel); }},
        {"Ctrl+Q in the view window", [&] { CtrlQ(View); }},
    };
    for (const auto& Way : Ways) {
        SCOPED_TRACE(Way.Way);
        const auto Reopen = [this] { // as before the ending
            View->show();
            Panel->show();
            Panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Panel));
            Endings.clear();
        };

        Reopen(); // nothing unsaved: no question
        Way.Exit();
        EXPECT_EQ(Endings, std::vector<int>{0});
        EXPECT_TRUE(Boxes.Seen.empty());

        Reopen();
        Viewer->Model().Session().SetCoordinate({{1, 0}, TRole::Twist, 2}, 5);
        Boxes.Answer = QMessageBox::Cancel;
        Way.Exit();
        ASSERT_EQ(Boxes.Seen.size(), 1u);
        EXPECT_EQ(Boxes.Seen[0].Text, "The patch \"Standard Patch\" has changes that are not saved.");
        EXPECT_TRUE(Endings.empty());
        EXPECT_TRUE(View->isVisible());

        Boxes.Answer = QMessageBox::Discard;
        Way.Exit();
        EXPECT_EQ(Boxes.Seen.size(), 2u);
        EXPECT_EQ(Endings, std::vector<int>{0});

        Viewer->Model().Session().Undo(); // back to nothing unsaved
        ASSERT_FALSE(Patch().IsModified());
        Boxes.Seen.clear();
    }
}

} // namespace

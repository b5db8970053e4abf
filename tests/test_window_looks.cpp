// The View menu's looks in the viewer: hidden lines, the surface and smooth
// lines draw the picture as the renderer draws the same look; the picture
// fits the window when asked; F11 puts the view window full screen and back;
// the choices last from one run to the next.
#include "ProgramFixture.h"

#include "core/files/Figure.h"
#include "core/geometry/WindowFit.h"
#include "render/RasterFigure.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// What kivotel-render draws for the start-up view with Look at a size:
// through the core's raster target, or through cairo for smooth lines. At
// another size the start-up window is shown whole (core/geometry/WindowFit.h).
TRaster Rendered(const TLook& Look, int Width = Startup::Width, int Height = Startup::Height)
{
    TFigure Figure;
    TWindowChoice Shown;
    const TViewSettings& View = Startup::View;
    EXPECT_TRUE(FitWindow({View.X1, View.X2, View.Y1, Startup::Width, Startup::Height}, Width, Height, Shown));
    Figure.View.X1 = Shown.X1;
    Figure.View.X2 = Shown.X2;
    Figure.View.Y1 = Shown.Y1;
    Figure.Patch.Patch = StandardPatch;
    Figure.Look = Look;
    Figure.Width = Width;
    Figure.Height = Height;
    TPicture Picture;
    DrawRasterFigure(Picture, Figure);
    return Picture.Raster;
}

class LooksTest : public ::testing::Test, protected TProgram {
protected:
    LooksTest()
    {
        View->show();
        Panel->show();
        StartButton->click();
        QCoreApplication::processEvents();
    }

    // An action of the View menu, or of one of its submenus, by its text;
    // the view window's context menu holds the very same actions.
    QAction* Item(const QString& Submenu, const QString& Text) const
    {
        QMenu* Menu = nullptr;
        for (QMenu* Each : Panel->findChildren<QMenu*>())
            if (Each->title() == (Submenu.isEmpty() ? QString("&View") : Submenu))
                Menu = Each;
        if (!Menu)
            throw std::logic_error("no menu " + Submenu.toStdString());
        for (QAction* Action : Menu->actions())
            if (Action->text() == Text)
                return Action;
        throw std::logic_error("no item " + Text.toStdString());
    }
    // The same item as the view window's context menu has it.
    QAction* ContextItem(const QString& Submenu, const QString& Text) const
    {
        for (QAction* Action : View->actions()) {
            if (Submenu.isEmpty() && Action->text() == Text)
                return Action;
            if (!Submenu.isEmpty() && Action->menu() && Action->text() == Submenu)
                for (QAction* Inner : Action->menu()->actions())
                    if (Inner->text() == Text)
                        return Inner;
        }
        return nullptr;
    }

    bool ShowsTheRaster() const
    {
        return Shown() == ImageOf(Raster()) && View->Image()->size() == QSize(Raster().Width(), Raster().Height());
    }
    TLook Look() const { return Viewer->Model().Session().Look(); }
};

// Each hidden-lines and surface item, from the menu bar or from the view
// window's context menu, draws the picture the renderer draws with that look,
// the window shows it, and the check marks say what is chosen; Show and None
// give the start-up picture back to the bit.
TEST_F(LooksTest, EachHiddenLinesAndSurfaceItemDrawsAsTheRenderer)
{
    const TRaster Classic = ReadPng(TestData("startup.png"));
    ASSERT_TRUE(Raster() == Classic);
    EXPECT_TRUE(Item("&Hidden Lines", "&Show")->isChecked());
    EXPECT_TRUE(Item("Sur&face", "&None")->isChecked());
    const struct { const char* Hidden; const char* Surface; TLook Look; } Cases[] = {
        {"&Dim", "&None", {THiddenLines::Dim, TSurfaceFill::None}},
        {"&Remove", "&None", {THiddenLines::Remove, TSurfaceFill::None}},
        {"&Show", "&Shaded", {THiddenLines::Show, TSurfaceFill::Shaded}},
        {"&Dim", "&Shaded", {THiddenLines::Dim, TSurfaceFill::Shaded}},
        {"&Remove", "&Shaded", {THiddenLines::Remove, TSurfaceFill::Shaded}},
        {"&Show", "&None", {}},
    };
    bool FromContext = false;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Hidden) + " " + Case.Surface);
        QAction* const Hidden = Item("&Hidden Lines", Case.Hidden);
        QAction* const Surface = Item("Sur&face", Case.Surface);
        ASSERT_EQ(ContextItem("&Hidden Lines", Case.Hidden), Hidden);
        ASSERT_EQ(ContextItem("Sur&face", Case.Surface), Surface);
        FromContext = !FromContext;
        (FromContext ? ContextItem("&Hidden Lines", Case.Hidden) : Hidden)->trigger();
        (FromContext ? ContextItem("Sur&face", Case.Surface) : Surface)->trigger();
        EXPECT_TRUE(Look() == Case.Look);
        EXPECT_TRUE(Hidden->isChecked());
        EXPECT_TRUE(Surface->isChecked());
        EXPECT_TRUE(Raster() == Rendered(Case.Look));
        EXPECT_TRUE(ShowsTheRaster());
    }
    EXPECT_TRUE(Raster() == Classic);
    EXPECT_TRUE(Errors.empty());
}

// Overlays ▸ Twists and Bezier Control Net, from the menu bar or the context menu,
// draw the picture the renderer draws with --twists and --control-net, with
// their check marks; both off again, the start-up picture to the bit.
TEST_F(LooksTest, TheOverlayItemsDrawAsTheRenderer)
{
    QAction* const Twists = Item("Overla&ys", "&Twists");
    QAction* const ControlNet = Item("Overla&ys", QString::fromUtf8("&B\u00e9zier Control Net"));
    ASSERT_EQ(ContextItem("Overla&ys", Twists->text()), Twists);
    ASSERT_EQ(ContextItem("Overla&ys", ControlNet->text()), ControlNet);
    EXPECT_FALSE(Twists->isChecked());
    EXPECT_FALSE(ControlNet->isChecked());
    TLook Expected;
    Twists->trigger();
    Expected.Overlays.Twists = true;
    EXPECT_TRUE(Look() == Expected);
    EXPECT_TRUE(Raster() == Rendered(Expected));
    ContextItem("Overla&ys", ControlNet->text())->trigger();
    Expected.Overlays.ControlNet = true;
    EXPECT_TRUE(Look() == Expected);
    EXPECT_TRUE(Twists->isChecked());
    EXPECT_TRUE(ControlNet->isChecked());
    EXPECT_TRUE(Raster() == Rendered(Expected));
    EXPECT_TRUE(ShowsTheRaster());
    Twists->trigger();
    ControlNet->trigger();
    EXPECT_TRUE(Look() == TLook{});
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_TRUE(Errors.empty());
}

// Smooth Lines: the picture as kivotel-render --smooth draws it, with cairo,
// in every look; off again, the sharp picture to the bit. A look drawn sharp
// is not what is shown smooth.
TEST_F(LooksTest, SmoothLinesDrawAsTheRenderersSmoothPicture)
{
    QAction* const Smooth = Item("", "S&mooth Lines");
    ASSERT_EQ(ContextItem("", "S&mooth Lines"), Smooth);
    EXPECT_FALSE(Smooth->isChecked());
    Smooth->trigger();
    EXPECT_TRUE(Smooth->isChecked());
    EXPECT_TRUE(Look().Smooth);
    const TRaster Soft = Rendered({THiddenLines::Show, TSurfaceFill::None, true});
    EXPECT_TRUE(Raster() == Soft);
    EXPECT_FALSE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_TRUE(ShowsTheRaster());
    Item("&Hidden Lines", "&Dim")->trigger();
    Item("Sur&face", "&Shaded")->trigger();
    EXPECT_TRUE(Raster() == Rendered({THiddenLines::Dim, TSurfaceFill::Shaded, true}));
    EXPECT_TRUE(ShowsTheRaster());
    // Turned by a step of the angle box, still smooth.
    Control<TSpinEdit>("HorizontalAngleBox")->UpClick();
    QCoreApplication::processEvents();
    TFigure Turned;
    Turned.View.Alfa = 25;
    Turned.Patch.Patch = StandardPatch;
    Turned.Look = {THiddenLines::Dim, TSurfaceFill::Shaded, true};
    TPicture Picture;
    DrawRasterFigure(Picture, Turned);
    EXPECT_TRUE(Raster() == Picture.Raster);
    EXPECT_TRUE(ShowsTheRaster());
    // What Export writes carries the look.
    EXPECT_TRUE(Viewer->Model().Session().Figure().Look == Turned.Look);
    Control<TSpinEdit>("HorizontalAngleBox")->DownClick();
    Item("&Hidden Lines", "&Show")->trigger();
    Item("Sur&face", "&None")->trigger();
    Smooth->trigger();
    EXPECT_FALSE(Look().Smooth);
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_TRUE(Errors.empty());
}

// Fit Picture to Window: the raster takes the window's size at once and with
// each resize, drawn as the renderer draws that size, the raster area and its
// panel with it; off, the start-up picture in its fixed place.
TEST_F(LooksTest, FitResizesThePictureWithTheWindow)
{
    QAction* const Fit = Item("", "Fit Picture to &Window");
    ASSERT_EQ(ContextItem("", "Fit Picture to &Window"), Fit);
    View->resize(640, 420);
    QCoreApplication::processEvents();
    EXPECT_EQ(Raster().Width(), Startup::Width);
    Fit->trigger();
    EXPECT_TRUE(Fit->isChecked());
    EXPECT_EQ(Raster().Width(), 640);
    EXPECT_EQ(Raster().Height(), 420);
    EXPECT_TRUE(Raster() == Rendered({}, 640, 420));
    EXPECT_EQ(View->Image()->geometry(), QRect(1, 1, 640, 420));
    EXPECT_EQ(View->Image()->parentWidget()->geometry(), QRect(0, 0, 640, 420));
    EXPECT_TRUE(ShowsTheRaster());
    for (const QSize Size : {QSize(300, 520), QSize(730, 200)}) {
        View->resize(Size);
        QCoreApplication::processEvents();
        EXPECT_EQ(QSize(Raster().Width(), Raster().Height()), Size);
        EXPECT_TRUE(Raster() == Rendered({}, Size.width(), Size.height()));
        EXPECT_TRUE(ShowsTheRaster());
    }
    // With a look, at the size.
    Item("&Hidden Lines", "&Remove")->trigger();
    EXPECT_TRUE(Raster() == Rendered({THiddenLines::Remove, TSurfaceFill::None}, 730, 200));
    EXPECT_EQ(Viewer->Model().Session().Figure().Width, 730);
    Item("&Hidden Lines", "&Show")->trigger();
    Fit->trigger();
    EXPECT_FALSE(Fit->isChecked());
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_EQ(View->Image()->geometry(), QRect(1, 1, 500, 505));
    EXPECT_TRUE(ShowsTheRaster());
    EXPECT_TRUE(Errors.empty());
}

// Fitting turned off gives back the 500 x 505 picture's window in the
// fields, the top edge included, whatever size the window is left at, and
// it stays through Start and resizing: at 600 x 400 the client area's top
// would be -300 + 400 = 100.
TEST_F(LooksTest, FitOffShowsTheStartUpPicturesTopEdge)
{
    QAction* const Fit = Item("", "Fit Picture to &Window");
    Fit->trigger();
    View->resize(600, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(LeftField->text(), "-454.5"); // 606 units over 400 rows: 909 across
    EXPECT_EQ(TopField->text(), "306");
    Fit->trigger();
    for (const char* After : {"fitting off", "Start", "a resize"}) {
        EXPECT_EQ(LeftField->text(), "-300") << After;
        EXPECT_EQ(RightField->text(), "300") << After;
        EXPECT_EQ(BottomField->text(), "-300") << After;
        EXPECT_EQ(TopField->text(), "306") << After;
        if (After == std::string("fitting off"))
            StartButton->click();
        else
            View->resize(650, 420);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    EXPECT_TRUE(Errors.empty());
}

// A world-window field typed alone and not left, then Start: the typed edge
// is the choice, kept when the fitted picture is resized. -300 to 200 at
// 500 x 505 is a unit a pixel; at 1000 x 505 it is 1000 units about -50.
TEST_F(LooksTest, AnEdgeTypedAloneIsKeptWhenTheFittedPictureIsResized)
{
    Item("", "Fit Picture to &Window")->trigger();
    ASSERT_EQ(Raster().Width(), Startup::Width);
    RightField->setFocus();
    RightField->selectAll();
    QTest::keyClicks(RightField, "200");
    StartButton->click(); // the field is not left
    EXPECT_EQ(TopField->text(), "306");
    View->resize(1000, 505);
    QCoreApplication::processEvents();
    EXPECT_EQ(LeftField->text(), "-550");
    EXPECT_EQ(RightField->text(), "450");
    EXPECT_EQ(BottomField->text(), "-300");
    View->resize(500, 505);
    QCoreApplication::processEvents();
    EXPECT_EQ(LeftField->text(), "-300");
    EXPECT_EQ(RightField->text(), "200");
    EXPECT_EQ(BottomField->text(), "-300");
    EXPECT_EQ(TopField->text(), "205");
    EXPECT_TRUE(Errors.empty());
}

// F11 in the view window puts it full screen, its check mark on; with the
// picture fitted, the picture fills the screen; F11 again brings the window
// back as it was.
TEST_F(LooksTest, F11TogglesFullScreen)
{
    QAction* const Full = Item("", "Fu&ll Screen");
    ASSERT_EQ(ContextItem("", "Fu&ll Screen"), Full);
    EXPECT_EQ(Full->shortcut(), QKeySequence(Qt::Key_F11));
    Item("", "Fit Picture to &Window")->trigger();
    const QSize Before = View->size();
    View->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(View));
    QTest::keyClick(View, Qt::Key_F11);
    QTest::qWait(20);
    EXPECT_TRUE(View->isFullScreen());
    EXPECT_TRUE(Full->isChecked());
    const QSize Screen = View->screen()->geometry().size();
    EXPECT_EQ(View->size(), Screen);
    EXPECT_EQ(QSize(Raster().Width(), Raster().Height()), Screen);
    EXPECT_TRUE(Raster() == Rendered({}, Screen.width(), Screen.height()));
    EXPECT_TRUE(ShowsTheRaster());
    QTest::keyClick(View, Qt::Key_F11);
    QTest::qWait(20);
    EXPECT_FALSE(View->isFullScreen());
    EXPECT_FALSE(Full->isChecked());
    EXPECT_EQ(View->size(), Before);
    EXPECT_EQ(QSize(Raster().Width(), Raster().Height()), Before);
    EXPECT_TRUE(Errors.empty());
}

struct TRun : TProgram {
    TRun() : TProgram(true) {}
    using TProgram::Control;
    using TProgram::Raster;
    using TProgram::View;
    using TProgram::Viewer;
};

// Full screen and maximized are not places: quitting in either keeps the
// view window's place from before for the next start.
TEST(Settings, QuittingInFullScreenKeepsThePlaceBefore)
{
    const struct { const char* Name; Qt::WindowState State; } States[] = {
        {"full screen", Qt::WindowFullScreen},
        {"maximized", Qt::WindowMaximized},
    };
    for (const auto& Case : States) {
        SCOPED_TRACE(Case.Name);
        Settings::Reset();
        {
            TRun First;
            First.View->move(400, 130);
            QTest::qWait(50);
            First.View->setWindowState(Case.State);
            QTest::qWait(50);
            ASSERT_TRUE(First.View->windowState() & Case.State);
            ASSERT_NE(First.View->pos(), QPoint(400, 130));
        }
        TRun Second;
        QTest::qWait(50);
        EXPECT_EQ(Second.View->pos(), QPoint(400, 130));
        EXPECT_EQ(Second.View->windowState(), Qt::WindowNoState);
    }
    Settings::Reset();
}

// The look and fitting last from one run to the next and are drawn by the
// next Start; after a reset the start-up picture is a first run's.
TEST(Settings, TheLookAndFittingLast)
{
    Settings::Reset();
    const TLook Chosen{THiddenLines::Dim, TSurfaceFill::Shaded, true};
    {
        TRun First;
        auto& Session = First.Viewer->Model().Session();
        First.Viewer->Model().Call([&] {
            Session.SetLook(Chosen);
            Session.SetFitToWindow(true);
        });
    }
    {
        TRun Second;
        auto& Session = Second.Viewer->Model().Session();
        EXPECT_TRUE(Session.Look() == Chosen);
        EXPECT_TRUE(Session.FitsWindow());
        Second.View->show();
        Second.View->resize(600, 450);
        Second.Control<QPushButton>("StartButton")->click();
        EXPECT_TRUE(Second.Raster() == Rendered(Chosen, 600, 450));
    }
    Settings::Reset();
    {
        TRun Third;
        EXPECT_TRUE(Third.Viewer->Model().Session().Look() == TLook{});
        EXPECT_FALSE(Third.Viewer->Model().Session().FitsWindow());
        Third.Control<QPushButton>("StartButton")->click();
        EXPECT_TRUE(Third.Raster() == ReadPng(TestData("startup.png")));
    }
}

} // namespace

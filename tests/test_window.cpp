// The view window: what it paints is the raster, pixel for pixel; each angle
// step redraws into the one raster and shows it; the viewer does not grow
// with the steps; and every menu's access letters choose one item each.
#include "Headless.h"
#include "ProgramFixture.h"

#include "core/drawing/Picture.h"
#include "toolkit/Placement.h"
#include "toolkit/SpinEdit.h"
#include "viewer/Commands.h"

#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The raster area painted onto images of several formats, whole or in part,
// at an offset: what it paints is the raster, pixel for pixel, and nothing
// outside the part asked for.
TEST(RasterArea, PaintsTheRasterPixelForPixel)
{
    TPicture Picture;
    Picture.Raster.FillImage(10, 200, 30);
    Picture.Draw(Startup::View);
    Picture.Raster.FillImage(10, 200, 30); // keep a background that is not white
    Picture.Scene.DrawSurface(20, 30);
    TRasterArea Area(Picture.Raster, nullptr);
    Area.resize(500, 505);
    const QImage Raster = ImageOf(Picture.Raster);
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
        Area.render(&Target, Case.Offset, Case.Part);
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
    const QImage Grabbed = Area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(Grabbed == Raster);
}

// The raster area sits at (1, 1) in a panel of the raster's size, whose
// bevel covers the raster's last column and row; the window keeps that layout
// when it is resized.
TEST(ViewWindow, TheRasterSitsInsideThePanelsBevel)
{
    TModel Model;
    Model.Session().Start();
    TViewWindow Window(Model);
    QWidget* const Panel = Window.Image()->parentWidget();
    EXPECT_EQ(Window.size(), QSize(500, 505));
    EXPECT_EQ(Panel->geometry(), QRect(0, 0, 500, 505));
    EXPECT_EQ(Window.Image()->geometry(), QRect(1, 1, 500, 505));
    Window.resize(640, 600);
    EXPECT_EQ(Panel->geometry(), QRect(0, 0, 500, 505));
    EXPECT_EQ(Window.Image()->geometry(), QRect(1, 1, 500, 505));

    // What the window shows: the raster from (1, 1) on, its last column and
    // row hidden under the bevel, and the bevel around it.
    const QImage Shown = Window.grab(QRect(0, 0, 500, 505)).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage Raster = ImageOf(Model.Session().Raster());
    EXPECT_TRUE(Raster == ImageOf(ReadPng(TestData("startup.png"))));
    EXPECT_TRUE(Shown.copy(1, 1, 498, 503) == Raster.copy(0, 0, 498, 503));
    EXPECT_FALSE(Shown.copy(499, 0, 1, 505) == Raster.copy(498, 0, 1, 505));
}

// A window opens beside its owner where the screen has room: to the right,
// else to the left, else below, else above, pushed onto the screen; where
// none has room, the place that covers least of the owner. Worked by hand
// for a 766 x 480 frame.
TEST(Placement, AWindowOpensBesideItsOwnerWhereTheScreenHasRoom)
{
    const QSize Frame(766, 480);
    const struct {
        const char* What;
        QRect Screen, Owner;
        QPoint At;
    } Cases[] = {
        {"right", {0, 0, 1920, 1080}, {350, 90, 502, 530}, {852, 90}},
        {"left: no room on the right", {0, 0, 1920, 1080}, {1300, 90, 500, 505}, {534, 90}},
        {"right, pushed up onto the screen", {0, 0, 1920, 1080}, {350, 700, 500, 380}, {850, 600}},
        {"below: as wide as the screen", {0, 0, 1920, 1080}, {0, 0, 1920, 500}, {0, 500}},
        {"above: no room below", {0, 0, 1920, 1080}, {0, 580, 1920, 500}, {0, 100}},
        // No room: right covers 502 x 480, left 416 x 480, below 502 x
        // 332, above 502 x 390.
        {"over, below", {0, 0, 1024, 768}, {350, 90, 502, 530}, {258, 288}},
        // A second screen: right covers 66 x 480, left 500 x 480, below
        // 500 x 61, above 500 x 380.
        {"over, on a second screen", {1920, 0, 1280, 1024}, {2000, 100, 500, 505}, {2000, 544}},
        // Equal covers: the first, on the right, pushed onto the screen.
        {"over, a screen smaller than the frame", {0, 0, 640, 400}, {0, 0, 640, 400}, {0, 0}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(PlaceBeside(Case.Owner, Frame, Case.Screen), Case.At) << Case.What;
}

// The viewer as it starts, errors recorded instead of shown, Start pressed.
class StepTest : public ::testing::Test, protected TProgram {
protected:
    TSpinEdit* Alfa = Control<TSpinEdit>("HorizontalAngleBox");

    StepTest()
    {
        Control<QPushButton>("StartButton")->click();
        QCoreApplication::processEvents();
    }

    // Steps of the horizontal angle with its spin button, up and down by
    // turns, each followed by the events it leaves.
    void Steps(int Count)
    {
        for (int K = 0; K < Count; ++K, Up = !Up) {
            if (Up)
                Alfa->UpClick();
            else
                Alfa->DownClick();
            QCoreApplication::processEvents();
        }
    }
    bool Up = true;

    // The view window's own image in the window system: the raster from the
    // raster area's corner (1, 1) on, up to the panel's last column and row,
    // which hide the raster's last ones. Returns the number of wrong pixels.
    int WindowMismatches()
    {
        QPaintDevice* const Device = View->backingStore()->paintDevice();
        if (Device->devType() != QInternal::Image)
            return -1;
        const QImage& Window = *static_cast<QImage*>(Device);
        const QImage Want = ImageOf(Raster());
        int Wrong = 0;
        for (int Y = 0; Y < 504; ++Y)
            for (int X = 0; X < 499; ++X)
                if (Window.pixel(X + 1, Y + 1) != Want.pixel(X, Y) && ++Wrong <= 3)
                    ADD_FAILURE() << "pixel " << X << "," << Y;
        return Wrong;
    }
};

// Each step refills and redraws the one raster there is: its pixels stay
// where they were, and a step there and back shows the picture it started
// from.
TEST_F(StepTest, StepsDrawIntoTheOneRaster)
{
    const std::uint8_t* const Pixels = Raster().ScanLine(0);
    const TRaster Before = Raster();
    Steps(1);
    EXPECT_EQ(Alfa->text(), "25");
    EXPECT_FALSE(Raster() == Before);
    Steps(9);
    EXPECT_EQ(Alfa->text(), "20");
    EXPECT_EQ(Raster().ScanLine(0), Pixels);
    EXPECT_TRUE(Raster() == Before);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(StepTest, TheWindowShowsTheRasterAfterEachStep)
{
    ASSERT_EQ(View->Image()->mapTo(View, QPoint(0, 0)), QPoint(1, 1));
    for (int Step = 0; Step < 3; ++Step) {
        Steps(1);
        EXPECT_EQ(WindowMismatches(), 0) << "after step " << Step;
    }
}

// A command that fails part-way leaves the raster white or partly drawn; the
// window shows that at once, not the picture from before.
TEST_F(StepTest, TheWindowShowsTheRasterAfterAFailedCommand)
{
    ASSERT_EQ(WindowMismatches(), 0);
    Alfa->setText("0"); // a horizontal angle of 0 divides by zero
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    EXPECT_EQ(Drawn(Raster()).size(), 0u);
    EXPECT_EQ(WindowMismatches(), 0);

    Alfa->setText("20");
    auto* const Left = Control<QLineEdit>("LeftField");
    Left->setText("300"); // equal edges: Start faults in the mapping
    Control<QPushButton>("StartButton")->click();
    EXPECT_EQ(Errors.back(), "Floating point division by zero.");
    EXPECT_EQ(Drawn(Raster()).size(), 0u);
    EXPECT_EQ(WindowMismatches(), 0);
}

// View > Palette: the picture in the colour-blind-safe colours, then the
// default ones again.
TEST_F(StepTest, ThePaletteChangesTheColoursOnly)
{
    QMenu* Colours = nullptr;
    for (QMenu* Menu : Panel->findChildren<QMenu*>())
        if (Menu->title() == "&Palette")
            Colours = Menu;
    ASSERT_TRUE(Colours);
    Colours->actions().at(1)->trigger();
    TPicture Safe;
    Safe.Scene.Palette = SafePalette;
    Safe.Draw(Startup::View);
    EXPECT_TRUE(Raster() == Safe.Raster);
    EXPECT_EQ(Raster().Pixel(175, 175), SafePalette.Net);
    Colours->actions().at(0)->trigger();
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
}

TEST_F(StepTest, CopyPicturePutsTheRasterOnTheClipboard)
{
    QApplication::clipboard()->clear();
    for (QAction* Action : View->actions())
        if (Action->text() == "&Copy Picture")
            Action->trigger();
    EXPECT_TRUE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32)
                == ImageOf(Raster()));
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

namespace {

// The access letter of a menu's item: the character after a single '&'
// ("&&" is an ampersand shown), in lower case; none is '\0'.
QChar AccessLetter(const QString& Text)
{
    for (int K = 0; K + 1 < Text.size(); ++K) {
        if (Text[K] != '&')
            continue;
        if (Text[K + 1] != '&')
            return Text[K + 1].toLower();
        ++K;
    }
    return QChar();
}

// The items of one menu (or menu bar, or context menu), separators left
// out: each has an access letter, and no two the same, so that a letter
// always chooses its item at once. Where: the menu's name, for failures.
void ExpectUniqueLetters(const QList<QAction*>& Items, const QString& Where)
{
    std::map<QChar, QString> Taken;
    for (const QAction* Item : Items) {
        if (Item->isSeparator())
            continue;
        const QChar Letter = AccessLetter(Item->text());
        EXPECT_FALSE(Letter.isNull()) << Where.toStdString() << ": " << Item->text().toStdString();
        const auto [At, New] = Taken.emplace(Letter, Item->text());
        EXPECT_TRUE(New) << Where.toStdString() << ": " << Item->text().toStdString() << " and "
                         << At->second.toStdString() << " both use " << QString(Letter).toStdString();
    }
}

// The table's own check, on menus made for it: a clash and a missing letter
// are found, "&&" is no letter.
TEST(MenuLetterCheck, FindsClashesAndMissingLetters)
{
    QAction Export("E&xport Picture..."), Exit("E&xit"), Plain("Copy"), Amp("Save && &Close"), Sep;
    Sep.setSeparator(true);
    EXPECT_EQ(AccessLetter("Save && &Close"), QChar('c'));
    EXPECT_TRUE(AccessLetter("Tom && Jerry").isNull());
    ::testing::TestPartResultArray Results;
    {
        ::testing::ScopedFakeTestPartResultReporter Reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Results);
        ExpectUniqueLetters({&Export, &Exit, &Sep, &Plain, &Amp}, "File");
    }
    ASSERT_EQ(Results.size(), 2);
    EXPECT_NE(std::string(Results.GetTestPartResult(0).message()).find("both use x"), std::string::npos);
    EXPECT_NE(std::string(Results.GetTestPartResult(1).message()).find("File: Copy"), std::string::npos);
}

class MenuLetters : public ::testing::Test, protected TProgram {};

// Every menu of the panel's menu bar, each of their submenus, the menu bar's
// titles and the view window's context menu, which holds every command:
// each item's letter chooses it alone.
TEST_F(MenuLetters, EachMenusLettersAreUnique)
{
    auto* const Bar = Panel->findChild<QMenuBar*>();
    ASSERT_TRUE(Bar);
    ExpectUniqueLetters(Bar->actions(), "the menu bar");
    int Menus = 0;
    std::function<void(QMenu*)> Check = [&](QMenu* Menu) {
        ++Menus;
        ExpectUniqueLetters(Menu->actions(), Menu->title());
        for (QAction* Item : Menu->actions())
            if (Item->menu())
                Check(Item->menu());
    };
    for (QAction* Title : Bar->actions())
        Check(Title->menu());
    EXPECT_EQ(Menus, 8); // File, Edit, View, Hidden Lines, Surface, Palette, Overlays, Help
    ASSERT_EQ(View->contextMenuPolicy(), Qt::ActionsContextMenu);
    ExpectUniqueLetters(View->actions(), "the context menu");
    // Undo and Redo name their step, and keep their letters.
    Viewer->Model().Session().SetCoordinate({{1, 1}, TRole::Twist, 2}, 5);
    ExpectUniqueLetters(View->actions(), "the context menu with a step to undo");
}

} // namespace

namespace {

// Every dialog that opens while it lives, seen from inside the dialog's own
// event loop: its title, owner and frame, and the screen's room; then it is
// closed as Escape closes it.
class TDialogWatcher {
public:
    struct TSeen {
        QString Title;
        QWidget* Owner;
        QRect Frame;
        QRect Screen;
    };
    std::vector<TSeen> Seen;

    TDialogWatcher()
    {
        QObject::connect(&Watcher, &QTimer::timeout, [this] {
            auto* const Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!Dialog || !Dialog->isVisible())
                return;
            Seen.push_back({Dialog->windowTitle(), Dialog->parentWidget(), Dialog->frameGeometry(),
                            Dialog->screen()->availableGeometry()});
            Dialog->reject();
        });
        Watcher.start(5);
    }

private:
    QTimer Watcher;
};

class PanelDialogs : public ::testing::Test, protected TProgram {};

// The panel's commands open their dialogs over the view window, which they
// belong to, centred on it as far as the screen allows: the panel is smaller
// than they are, and a dialog centred on it would be pushed into the
// screen's corner.
TEST_F(PanelDialogs, OpenCentredOnTheViewWindow)
{
    Viewer->Model().Session().SetCoordinate({{1, 1}, TRole::Twist, 2}, 5); // for the question
    TDialogWatcher Dialogs;
    TCommands& Commands = Viewer->Commands();
    const std::pair<const char*, std::function<void()>> Cases[] = {
        {"Open Patch", [&] { Commands.OpenPatch(); }},
        {"Save Patch As", [&] { Commands.SavePatchAs(); }},
        {"Export Picture", [&] { Commands.ExportPicture(); }},
        {"Kivotel - Keys", [&] { Commands.ShowKeys(); }},
        {"About Kivotel", [&] { Commands.ShowAbout(); }},
        {"Kivotel", [&] { Commands.UseStandardPatch(); }}, // unsaved changes: the question
    };
    for (const auto& [Title, Command] : Cases) {
        SCOPED_TRACE(Title);
        Panel->activateWindow();
        QApplication::setActiveWindow(Panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Panel));
        Dialogs.Seen.clear();
        Command();
        ASSERT_EQ(Dialogs.Seen.size(), 1u);
        const TDialogWatcher::TSeen& Seen = Dialogs.Seen[0];
        EXPECT_EQ(Seen.Title, Title);
        EXPECT_EQ(Seen.Owner, View);
        // Centred on the view window's client area, then moved in where it
        // would leave the screen; within the few pixels by which the window
        // system's frame shifts it.
        QRect Want(QPoint(), Seen.Frame.size());
        Want.moveCenter(View->geometry().center());
        Want.moveLeft(std::max(std::min(Want.left(), Seen.Screen.right() + 1 - Want.width()), Seen.Screen.left()));
        Want.moveTop(std::max(std::min(Want.top(), Seen.Screen.bottom() + 1 - Want.height()), Seen.Screen.top()));
        EXPECT_LE((Seen.Frame.topLeft() - Want.topLeft()).manhattanLength(), 4)
            << "at " << Seen.Frame.x() << ", " << Seen.Frame.y() << " (" << Seen.Frame.width() << " x "
            << Seen.Frame.height() << "), not " << Want.x() << ", " << Want.y() << "; the view window at "
            << View->geometry().x() << ", " << View->geometry().y();
    }
    EXPECT_TRUE(Patch().IsModified()); // the question was cancelled
    EXPECT_TRUE(Errors.empty());
}

} // namespace

// Patches of one's own in the viewer: the editor's fields change the patch in
// use and redraw at once, undo and redo restore pictures bit for bit, patch
// files are opened and saved from the menus, and unsaved changes are never
// lost without asking.
#include "ProgramFixture.h"

#include "core/files/PatchFile.h"
#include "render/FigureFile.h"
#include "viewer/NumberField.h"
#include "viewer/PatchEditor.h"
#include "viewer/Settings.h"

#include <QFile>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QWindow>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const TCoordinate TwistZ{{1, 1}, TRole::Twist, 2};      // 0 in the standard patch
const TCoordinate TangentVZ{{1, 1}, TRole::TangentV, 2}; // 200

// The picture drawn from scratch with Patch at the start-up view.
TRaster PictureOf(const TPatch& Patch)
{
    TPicture Picture;
    Picture.Draw(Startup::View, Patch);
    return Picture.Raster;
}

TPatch With(TCoordinate At, double Value)
{
    TPatch Patch = StandardPatch;
    TPoint3D& Vector = Patch(At.Corner, At.Role);
    (At.Axis == 0 ? Vector.x : At.Axis == 1 ? Vector.y : Vector.z) = Value;
    return Patch;
}

std::string FileText(const QString& Name)
{
    std::ifstream File(Name.toStdString());
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

class EditorTest : public ::testing::Test, protected TProgram {
protected:
    TPatchEditor* Editor = Viewer->Editor();
    QTemporaryDir Folder;

    EditorTest()
    {
        Control<QPushButton>("StartButton")->click();
        Viewer->EditPatch();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Editor));
    }

    TNumberField* Field(TCoordinate At) { return Editor->Field(At); }

    void Type(TCoordinate At, const QString& Text)
    {
        TNumberField* const Edit = Field(At);
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    // Up or Down on a field: a first press, then Repeats more as a held key
    // repeats them.
    void Hold(TCoordinate At, Qt::Key Key, int Repeats)
    {
        TNumberField* const Edit = Field(At);
        Edit->setFocus();
        for (int K = 0; K <= Repeats; ++K) {
            QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, QString(), K > 0);
            QApplication::sendEvent(Edit, &Press);
        }
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier);
        QApplication::sendEvent(Edit, &Release);
    }

    QString PatchFile(const char* Name, const TPatch& Patch)
    {
        const QString Path = Folder.filePath(Name);
        WritePatchFile(Path.toStdString(), {Patch, Name});
        return Path;
    }

    void Undo() { Viewer->Model().Session().Undo(); }
    void Redo() { Viewer->Model().Session().Redo(); }
};

TEST_F(EditorTest, FieldsShowThePatchInUse)
{
    EXPECT_EQ(Editor->windowTitle(), "Kivotel - Patch - Standard Patch[*]");
    EXPECT_FALSE(Editor->isWindowModified());
    const struct { TCoordinate At; const char* Text; } Cases[] = {
        {{{0, 0}, TRole::Point, 0}, "-150"},
        {{{1, 0}, TRole::TangentV, 2}, "-200"},
        {{{0, 1}, TRole::TangentU, 0}, "50"},
        {TangentVZ, "200"},
        {TwistZ, "0"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Field(Case.At)->text(), Case.Text);
}

TEST_F(EditorTest, AChangeRedrawsAndUndoRestoresThePictureBitForBit)
{
    const TRaster Standard = Raster();
    ASSERT_TRUE(Standard == ReadPng(TestData("startup.png")));
    Type(TangentVZ, "310.5");
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Patch().Patch() == With(TangentVZ, 310.5));
    EXPECT_TRUE(Raster() == PictureOf(With(TangentVZ, 310.5)));
    EXPECT_FALSE(Raster() == Standard);
    EXPECT_TRUE(Editor->isWindowModified());
    EXPECT_TRUE(Shown() == ImageOf(Raster()));

    Undo();
    EXPECT_TRUE(Raster() == Standard);
    EXPECT_EQ(Field(TangentVZ)->text(), "200");
    EXPECT_FALSE(Editor->isWindowModified());
    Redo();
    EXPECT_TRUE(Raster() == PictureOf(With(TangentVZ, 310.5)));
    EXPECT_EQ(Field(TangentVZ)->text(), "310.5");
}

TEST_F(EditorTest, AHeldKeyBendsThePatchLiveAndIsOneUndoStep)
{
    Hold(TwistZ, Qt::Key_Up, 4); // five steps of 10
    EXPECT_EQ(Field(TwistZ)->text(), "50");
    EXPECT_TRUE(Raster() == PictureOf(With(TwistZ, 50)));
    Hold(TwistZ, Qt::Key_Down, 0); // a second press: a step of its own
    EXPECT_EQ(Field(TwistZ)->text(), "40");
    Undo();
    EXPECT_EQ(Field(TwistZ)->text(), "50");
    Undo();
    EXPECT_EQ(Field(TwistZ)->text(), "0");
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));

    QWheelEvent Wheel(QPointF(5, 5), Field(TwistZ)->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Field(TwistZ), &Wheel);
    EXPECT_EQ(Field(TwistZ)->text(), "-20");
    EXPECT_TRUE(Errors.empty());
}

TEST_F(EditorTest, ABadTextIsReportedAndTheFieldKeepsItsValue)
{
    const struct { const char* Text; const char* Error; } Cases[] = {
        {"abc", "'abc' is not a valid number."},
        {"1,5", "'1,5' is not a valid number."},
        {"1e400", "Floating point overflow."},
    };
    for (const auto& Case : Cases) {
        Errors.clear();
        Type(TangentVZ, Case.Text);
        EXPECT_EQ(Errors, std::vector<QString>{Case.Error});
        EXPECT_EQ(Field(TangentVZ)->text(), "200");
    }
    EXPECT_TRUE(Patch().Patch() == StandardPatch);
    EXPECT_FALSE(Patch().Steps().CanUndo());
}

TEST_F(EditorTest, OpeningAFileShowsItAndABadOneChangesNothing)
{
    const QString Name = PatchFile("bent.json", With(TwistZ, 70));
    Viewer->Commands().OpenPatchFile(Name);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Editor->windowTitle(), "Kivotel - Patch - bent.json[*]");
    EXPECT_EQ(Field(TwistZ)->text(), "70");
    EXPECT_TRUE(Raster() == PictureOf(With(TwistZ, 70)));

    const QString Bad = Folder.filePath("bad.json");
    std::ofstream(Bad.toStdString()) << "{\"kivotel\": \"patch\",";
    Viewer->Commands().OpenPatchFile(Bad);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].startsWith(Bad)) << Errors[0].toStdString();
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, 70));
    EXPECT_EQ(QString::fromStdString(Patch().FileName()), Name);
}

TEST_F(EditorTest, SavingWritesThePatchAndClearsTheMark)
{
    const QString Name = PatchFile("mine.json", StandardPatch);
    Viewer->Commands().OpenPatchFile(Name);
    Type(TwistZ, "0.1");
    EXPECT_TRUE(Editor->isWindowModified());
    Viewer->Commands().SavePatch();
    EXPECT_FALSE(Editor->isWindowModified());
    EXPECT_TRUE(ReadPatchFile(Name.toStdString()).Patch == With(TwistZ, 0.1));
    const QString Other = Folder.filePath("other.json");
    Viewer->Commands().SavePatchFile(Other);
    EXPECT_EQ(Editor->windowTitle(), "Kivotel - Patch - other.json[*]");
    EXPECT_EQ(FileText(Other), FileText(Name));
    EXPECT_TRUE(Errors.empty());
}

// Setting aside a patch with unsaved changes asks first: Cancel keeps it,
// Discard drops it, Save writes it and then goes on.
TEST_F(EditorTest, UnsavedChangesAreNeverLostWithoutAsking)
{
    const QString Name = PatchFile("kept.json", StandardPatch);
    Viewer->Commands().OpenPatchFile(Name);
    Type(TwistZ, "33");
    TBoxWatcher Boxes;
    ErrorBoxStandIn = nullptr; // error boxes too

    Boxes.Answer = QMessageBox::Cancel;
    Viewer->Commands().UseStandardPatch();
    ASSERT_EQ(Boxes.Seen.size(), 1u);
    EXPECT_TRUE(Boxes.Seen[0].Text.contains("kept.json"));
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, 33));
    Viewer->Exit(); // cancelled too
    EXPECT_EQ(Boxes.Seen.size(), 2u);
    EXPECT_TRUE(Endings.empty());
    View->close();
    EXPECT_EQ(Boxes.Seen.size(), 3u);
    EXPECT_TRUE(View->isVisible());

    Boxes.Answer = QMessageBox::Save;
    Viewer->Commands().UseStandardPatch();
    EXPECT_EQ(Boxes.Seen.size(), 4u);
    EXPECT_TRUE(ReadPatchFile(Name.toStdString()).Patch == With(TwistZ, 33));
    EXPECT_TRUE(Patch().Patch() == StandardPatch);

    Type(TwistZ, "44");
    Boxes.Answer = QMessageBox::Discard;
    const QString Bad = Folder.filePath("bad.json");
    std::ofstream(Bad.toStdString()) << "[]";
    Viewer->Commands().OpenPatchFile(Bad); // a file that cannot be read asks nothing
    EXPECT_EQ(Boxes.Seen.size(), 5u); // its error box
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, 44));
    Viewer->Commands().OpenPatchFile(Name);
    EXPECT_EQ(Boxes.Seen.size(), 6u);
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, 33));
    EXPECT_FALSE(Patch().IsModified());
}

// The commands' keys work in the view window as in the panel and the editor.
TEST_F(EditorTest, UndoByKeysInEveryWindow)
{
    Type(TwistZ, "10");
    Type(TwistZ, "20");
    Type(TwistZ, "30");
    for (QWidget* Window : {static_cast<QWidget*>(View), static_cast<QWidget*>(Panel),
                            static_cast<QWidget*>(Editor)}) {
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        QTest::keyClick(Window, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(Field(TwistZ)->text(), "0");
    EXPECT_TRUE(Raster() == ReadPng(TestData("startup.png")));
    QStringList Commands;
    for (QAction* Action : View->actions())
        if (!Action->isSeparator())
            Commands << Action->text();
    EXPECT_EQ(Commands[7], "&Redo twist z at (1, 1)");
    Commands[7] = "&Redo";
    EXPECT_EQ(Commands, QStringList({"&Open Patch...", "&Save Patch", "Save Patch &As...",
                                     "S&tandard Patch", "&Export Picture...", "E&xit", "&Undo", "&Redo",
                                     "&Copy Picture", "E&dit Patch...", "Co&ntrol Panel", "Probe &Values...",
                                     "&Hidden Lines", "Sur&face", "S&mooth Lines", "&Palette", "Overla&ys",
                                     "Fit Picture to &Window",
                                     "Fu&ll Screen", "&Keys", "A&bout"}));
}

// Undo and Redo reach the patch's history from the fields of every window,
// where the focus is while editing: a line edit's own undo of its text does
// not take the keys.
TEST_F(EditorTest, UndoAndRedoKeysWorkInEveryField)
{
    Type(TwistZ, "10");
    Type(TwistZ, "20");
    Type(TwistZ, "30");
    const auto Press = [](QWidget* Edit, QKeyCombination Keys) {
        Edit->window()->activateWindow();
        QApplication::setActiveWindow(Edit->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Edit->window()));
        Edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Edit);
        QTest::keyClick(Edit, Keys.key(), Keys.keyboardModifiers());
    };
    Press(Field(TangentVZ), Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Field(TwistZ)->text(), "20");
    Press(LeftField, Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Field(TwistZ)->text(), "10");
    Press(HorizontalAngleBox, Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(Field(TwistZ)->text(), "0");
    Press(Field(TwistZ), Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(Field(TwistZ)->text(), "10");
    Press(BottomField, Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(Field(TwistZ)->text(), "20");
    Press(VerticalAngleBox, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(Field(TwistZ)->text(), "30");
    EXPECT_TRUE(Raster() == PictureOf(With(TwistZ, 30)));
    // The panel's own texts are as they were.
    EXPECT_EQ(LeftField->text(), "-300");
    EXPECT_EQ(HorizontalAngleBox->text(), "20");
    EXPECT_TRUE(Errors.empty());
}

// A held key as window systems send it: repeats marked as such, repeats
// with no release between them, or a release and a press at the same moment
// for each repeat; each way the run is one step of the history.
TEST_F(EditorTest, AHeldKeyIsOneStepHoweverTheRepeatsCome)
{
    enum class TWay { Marked, NoRelease, PairedRelease };
    for (const TWay Way : {TWay::Marked, TWay::NoRelease, TWay::PairedRelease}) {
        SCOPED_TRACE(int(Way));
        TNumberField* const Edit = Field(TwistZ);
        Edit->setFocus();
        const std::size_t Steps = Patch().Steps().Count();
        const double From = Patch().Value(TwistZ);
        ulong Time = 1000;
        for (int K = 0; K < 6; ++K) {
            const bool Repeat = K > 0;
            if (Repeat && Way == TWay::PairedRelease) {
                QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
                Release.setTimestamp(Time);
                QApplication::sendEvent(Edit, &Release);
            }
            QKeyEvent Press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), Repeat && Way == TWay::Marked);
            Press.setTimestamp(Time);
            QApplication::sendEvent(Edit, &Press);
            Time += 33;
        }
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        Release.setTimestamp(Time);
        QApplication::sendEvent(Edit, &Release);
        EXPECT_EQ(Patch().Value(TwistZ), From + 60);
        EXPECT_EQ(Patch().Steps().Count(), Steps + 1);
        // A new press, later, is a step of its own.
        QKeyEvent Again(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        Again.setTimestamp(Time + 400);
        QApplication::sendEvent(Edit, &Again);
        QKeyEvent Up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        Up.setTimestamp(Time + 450);
        QApplication::sendEvent(Edit, &Up);
        EXPECT_EQ(Patch().Steps().Count(), Steps + 2);
    }
    EXPECT_TRUE(Errors.empty());
}

// A held key is one step even when the focus leaves its field and comes
// back during the hold, as when an error box opens and is answered while
// the key is down: the repeats the box gets are not steps, and those after
// it continue the first press. A key let go while the box is open and
// pressed again after it is a step of its own. Each way the window system
// may send repeats.
TEST_F(EditorTest, AHeldKeyIsOneStepThroughABoxThatTookTheFocus)
{
    enum class TWay { Marked, NoRelease, PairedRelease };
    TBoxWatcher Boxes;
    const auto Report = ErrorBoxStandIn;
    ulong Time = 1000;
    for (const TWay Way : {TWay::Marked, TWay::NoRelease, TWay::PairedRelease})
        for (const bool LetGo : {false, true}) {
            SCOPED_TRACE(testing::Message() << "way " << int(Way) << (LetGo ? ", let go in the box" : ""));
            TNumberField* const Edit = Field(TwistZ);
            Edit->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), Edit);
            const std::size_t Steps = Patch().Steps().Count();
            const double From = Patch().Value(TwistZ);
            const auto Press = [&](QWidget* To, bool Repeat) {
                if (Repeat && Way == TWay::PairedRelease) {
                    QKeyEvent Release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
                    Release.setTimestamp(Time);
                    QApplication::sendEvent(To, &Release);
                }
                QKeyEvent Down(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(),
                               Repeat && Way == TWay::Marked);
                Down.setTimestamp(Time);
                QApplication::sendEvent(To, &Down);
                Time += 33;
            };
            const auto Release = [&](QWidget* To) {
                QKeyEvent Up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
                Up.setTimestamp(Time);
                QApplication::sendEvent(To, &Up);
                Time += 33;
            };
            Press(Edit, false);
            Press(Edit, true);
            Press(Edit, true);
            // The box takes the focus; the key's repeats, or its release, go
            // to the box.
            Boxes.InBox = [&](QMessageBox* Box) {
                QApplication::setActiveWindow(Box);
                EXPECT_FALSE(Edit->hasFocus());
                QWidget* const In = QApplication::focusWidget() ? QApplication::focusWidget() : Box;
                if (LetGo) {
                    Release(In);
                } else {
                    Press(In, true);
                    Press(In, true);
                }
            };
            ErrorBoxStandIn = nullptr;
            ShowError(std::runtime_error("in the way"));
            ErrorBoxStandIn = Report;
            // The window system gives the focus back to the editor.
            QApplication::setActiveWindow(Editor);
            ASSERT_TRUE(QTest::qWaitForWindowActive(Editor));
            ASSERT_EQ(QApplication::focusWidget(), Edit);
            Press(Edit, !LetGo);
            Press(Edit, true);
            Release(Edit);
            EXPECT_EQ(Patch().Value(TwistZ), From + 50);
            EXPECT_EQ(Patch().Steps().Count(), Steps + (LetGo ? 2 : 1));
            Time += 1000;
        }
    EXPECT_EQ(Boxes.Seen.size(), 6u);
    EXPECT_TRUE(Errors.empty());
}

// A value with which the patch cannot be drawn is refused, naming the field,
// the value and the value kept; the field back to its last value, nothing in
// the history, and Start still draws.
TEST_F(EditorTest, AValueThatCannotBeDrawnIsRefused)
{
    Type(TwistZ, "5");
    const struct {
        TCoordinate At;
        const char* Typed;
        const char* Kept;
        const char* Error;
    } Cases[] = {
        {{{0, 0}, TRole::Point, 0}, "1e300", "-150", "P(0, 0) point x: 1e+300 is too large to draw; kept -150."},
        {{{0, 0}, TRole::Point, 0}, "-1e300", "-150", "P(0, 0) point x: -1e+300 is too large to draw; kept -150."},
        {{{0, 1}, TRole::Point, 2}, "2.5e10", "0", "P(0, 1) point z: 2.5e+10 is too large to draw; kept 0."},
        {{{1, 0}, TRole::TangentU, 1}, "1e300", "-100",
         "P(1, 0) tangent along u y: 1e+300 is too large to draw; kept -100."},
        {{{0, 1}, TRole::TangentV, 0}, "-1e200", "-100",
         "P(0, 1) tangent along v x: -1e+200 is too large to draw; kept -100."},
        {TwistZ, "1e300", "5", "P(1, 1) twist z: 1e+300 is too large to draw; kept 5."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Errors.clear();
        Type(Case.At, Case.Typed);
        EXPECT_EQ(Errors, std::vector<QString>{Case.Error});
        EXPECT_EQ(Field(Case.At)->text(), Case.Kept);
    }
    EXPECT_EQ(Patch().Steps().Count(), 1u);
    EXPECT_EQ(Patch().Steps().UndoText(), "twist z at (1, 1)");
    Errors.clear();
    Control<QPushButton>("StartButton")->click();
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Raster() == PictureOf(With(TwistZ, 5)));
}

// The panel's own error boxes keep their texts: a view that cannot be
// drawn is the fault's, whatever the editor says of its values.
TEST_F(EditorTest, ThePanelsErrorBoxesKeepTheirTexts)
{
    Control<QLineEdit>("LeftField")->setText("300"); // equal edges
    Control<QPushButton>("StartButton")->click();
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
    Errors.clear();
    Control<QLineEdit>("LeftField")->setText("-300");
    Control<TSpinEdit>("HorizontalAngleBox")->setText("0"); // a horizontal angle of 0
    EXPECT_EQ(Errors, std::vector<QString>{"Floating point division by zero."});
}

// A patch file with which the patch cannot be drawn is refused when it is
// opened, as the editor refuses such a value: the file named with the first
// value that cannot be drawn, or with its values that cannot be together;
// the patch in use stays, unsaved changes and all, and nothing is asked.
TEST_F(EditorTest, APatchFileThatCannotBeDrawnIsRefused)
{
    Type(TwistZ, "7");
    TBoxWatcher Boxes;
    Boxes.Answer = QMessageBox::Cancel;
    const auto Bent = [](TCorner Corner, TRole Role, TPoint3D Vector) {
        TPatch Patch = StandardPatch;
        Patch(Corner, Role) = Vector;
        return Patch;
    };
    const struct {
        const char* Name;
        TPatch Patch;
        const char* Error;
    } Cases[] = {
        {"far.json", With({{0, 0}, TRole::Point, 0}, 1e308), "P(0, 0) point x: 1e+308 is too large to draw."},
        {"bent.json", Bent({1, 0}, TRole::Twist, {3, -1e300, 1e300}), "P(1, 0) twist y: -1e+300 is too large to draw."},
        // Each value alone can be drawn, not the three of them.
        {"together.json", Bent({0, 0}, TRole::Point, {-1.8e9, -1.8e9, 1.8e9}),
         "its values are too large to draw together."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Name = PatchFile(Case.Name, Case.Patch);
        Errors.clear();
        Viewer->Commands().OpenPatchFile(Name);
        EXPECT_EQ(Errors, std::vector<QString>{Name + ": " + Case.Error});
        EXPECT_TRUE(Patch().Patch() == With(TwistZ, 7));
        EXPECT_TRUE(Patch().IsModified());
        EXPECT_EQ(Field(TwistZ)->text(), "7");
    }
    EXPECT_TRUE(Boxes.Seen.empty());
    EXPECT_TRUE(Raster() == PictureOf(With(TwistZ, 7)));
}

// kivotel FILE with a patch that cannot be drawn: refused at once, before
// Start, with the standard patch in use; Start then draws the start-up
// picture.
TEST(PatchBeforeStart, AFileThatCannotBeDrawnLeavesTheStandardPatch)
{
    struct TFresh : TProgram {
        using TProgram::Control;
        using TProgram::Errors;
        using TProgram::Raster;
        using TProgram::Viewer;
    } Program;
    QTemporaryDir Folder;
    const std::string Name = Folder.filePath("p.json").toStdString();
    WritePatchFile(Name, {With({{0, 0}, TRole::Point, 0}, 1e308), "far"});
    Program.Viewer->Commands().OpenPatchFile(QString::fromStdString(Name));
    EXPECT_EQ(Program.Errors, std::vector<QString>{QString::fromStdString(Name) +
                                                   ": P(0, 0) point x: 1e+308 is too large to draw."});
    const TPatchInUse& InUse = Program.Viewer->Model().Session().Patch();
    EXPECT_TRUE(InUse.Patch() == StandardPatch);
    EXPECT_EQ(InUse.DisplayName(), "Standard Patch");
    Program.Errors.clear();
    Program.Control<QPushButton>("StartButton")->click();
    EXPECT_TRUE(Program.Errors.empty());
    EXPECT_TRUE(Program.Raster() == ReadPng(TestData("startup.png")));
}

// Long values show their start, with the whole value in the tool tip.
TEST_F(EditorTest, AFieldShowsItsWholeValueInItsToolTip)
{
    // As a handle drag leaves it.
    Viewer->Model().Session().SetCoordinate(TwistZ, 108.20848343981605);
    EXPECT_EQ(Field(TwistZ)->text(), "108.20848343981605");
    EXPECT_EQ(Field(TwistZ)->toolTip(), "108.20848343981605");
    EXPECT_EQ(Field(TwistZ)->cursorPosition(), 0);
    EXPECT_EQ(Field(TangentVZ)->toolTip(), "200");
}

// A dialog belongs to the window its command came from: the question about
// unsaved changes and an error box raised from the editor are the editor's.
TEST_F(EditorTest, DialogsBelongToTheWindowTheyCameFrom)
{
    Type(TwistZ, "12");
    TBoxWatcher Boxes;
    ErrorBoxStandIn = nullptr; // error boxes too
    std::vector<QWidget*> Owners;
    Boxes.InBox = [&](QMessageBox* Box) { Owners.push_back(Box->parentWidget()); };
    Boxes.Answer = QMessageBox::Cancel;
    Editor->activateWindow();
    QApplication::setActiveWindow(Editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor));
    Viewer->Commands().UseStandardPatch();
    Boxes.Answer = QMessageBox::Ok;
    QApplication::setActiveWindow(Editor); // typing there
    Type(TwistZ, "abc");
    ASSERT_EQ(Owners.size(), 2u);
    EXPECT_EQ(Owners[0], Editor);
    EXPECT_EQ(Owners[1], Editor);
    View->activateWindow();
    QApplication::setActiveWindow(View);
    ASSERT_TRUE(QTest::qWaitForWindowActive(View));
    Boxes.Answer = QMessageBox::Cancel;
    Viewer->Commands().UseStandardPatch();
    ASSERT_EQ(Owners.size(), 3u);
    EXPECT_EQ(Owners[2], View);
}

// The editor belongs to the view window, as the control panel does.
TEST_F(EditorTest, TheEditorBelongsToTheViewWindow)
{
    EXPECT_EQ(Editor->parentWidget(), View);
    ASSERT_TRUE(Editor->windowHandle());
    EXPECT_EQ(Editor->windowHandle()->transientParent(), View->windowHandle());
    EXPECT_FALSE(Editor->testAttribute(Qt::WA_QuitOnClose));
}

// View > Control Panel, in the panel's menu bar and the view window's
// context menu, brings a closed panel back.
TEST_F(EditorTest, AClosedControlPanelComesBack)
{
    Panel->close();
    EXPECT_FALSE(Panel->isVisible());
    QAction* Show = nullptr;
    for (QAction* Action : View->actions())
        if (Action->text() == "Co&ntrol Panel")
            Show = Action;
    ASSERT_TRUE(Show);
    Show->trigger();
    EXPECT_TRUE(Panel->isVisible());
    QStringList InMenuBar;
    for (QAction* Menu : Panel->findChild<QMenuBar*>()->actions())
        if (Menu->text() == "&View")
            for (QAction* Action : Menu->menu()->actions())
                InMenuBar << Action->text();
    EXPECT_TRUE(InMenuBar.contains("Co&ntrol Panel"));
}

// Help > Keys names every key and mouse action of every window, and says
// which colour is which tangent and where a tangent is drawn.
TEST(Keys, EveryKeyAndMouseActionIsNamed)
{
    for (const TPalette* Colours : {&DefaultPalette, &SafePalette}) {
        const QString Text = TCommands::KeysText(*Colours);
        for (const char* Key : {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Shift+E", "Ctrl+C", "Ctrl+Z",
                                "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+E", "F1", "F11", "Ctrl+Q", "Tab", "Enter", "Space",
                                "Drag", "Ctrl+drag", "Wheel", "Middle drag", "Shift+drag", "Left, Right",
                                "Up, Down", "Shift+arrows", "+, -", "Home", "Escape", "Right button",
                                "View window", "Control panel", "Patch editor", "P&nbsp;&minus;&nbsp;T",
                                "P&nbsp;+&nbsp;T", "tangents along u", "along v"})
            EXPECT_TRUE(Text.contains(Key)) << Key;
        const auto Hex = [](TColour C) { return QColor(C.Red, C.Green, C.Blue).name(); };
        EXPECT_TRUE(Text.contains(Hex(Colours->TangentU) + "\"><b>" +
                                  (Colours == &SafePalette ? "bluish green" : "dark green")));
        EXPECT_TRUE(Text.contains(Hex(Colours->TangentV) + "\"><b>" +
                                  (Colours == &SafePalette ? "vermillion" : "dark red")));
    }
}

// Help > Keys says what the looks show: dim hidden lines dashed and lighter,
// the shaded surface's warm and cool sides with the palette's tints, smooth
// lines and a picture fitted to the window.
TEST(Keys, TheLooksAreExplained)
{
    for (const TPalette* Colours : {&DefaultPalette, &SafePalette}) {
        const bool Safe = Colours == &SafePalette;
        const QString Text = TCommands::KeysText(*Colours);
        for (const char* Part : {"Dim draws the parts of the net and of the tangents",
                                 "that the patch itself hides dashed and lighter", "Remove leaves them out",
                                 "Shaded fills the patch",
                                 "(warm) where the side from which u turns to v counter-clockwise faces you",
                                 "(cool) where the other side does", "Smooth Lines draws the lines anti-aliased",
                                 "Fit Picture to Window gives the picture the window's size"})
            EXPECT_TRUE(Text.contains(Part)) << Part;
        const auto Swatch = [](TColour C, const char* Name) {
            return QString("background-color:%1\">&nbsp;%2&nbsp;").arg(QColor(C.Red, C.Green, C.Blue).name(), Name);
        };
        EXPECT_TRUE(Text.contains(Swatch(Colours->FrontSide, Safe ? "yellow" : "sand"))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(Swatch(Colours->BackSide, Safe ? "sky blue" : "grey"))) << Text.toStdString();
    }
}

// Before the first Start nothing is drawn: the patch in use changes, and
// Start then draws it.
TEST(PatchBeforeStart, StartDrawsThePatchInUse)
{
    struct TFresh : TProgram {
        using TProgram::Control;
        using TProgram::Errors;
        using TProgram::Panel;
        using TProgram::Raster;
        using TProgram::Viewer;
    } Program;
    Program.Viewer->Model().Session().SetCoordinate(TwistZ, 90);
    EXPECT_TRUE(Drawn(Program.Raster()).empty());
    Program.Control<QPushButton>("StartButton")->click();
    EXPECT_TRUE(Program.Raster() == PictureOf(With(TwistZ, 90)));
    EXPECT_TRUE(Program.Errors.empty());
}

} // namespace

namespace {

// Figures: File > Export Picture writes what is drawn with its description;
// File > Open Patch takes a figure back, patch, view and palette.
class FigureTest : public EditorTest {};

TEST_F(FigureTest, AnExportedPictureDescribesWhatIsDrawn)
{
    Type(TwistZ, "80");
    for (const char* Name : {"drawn.png", "drawn.svg", "drawn.pdf"}) {
        const QString File = Folder.filePath(Name);
        Viewer->Commands().ExportPictureFile(File);
        const TFigure Figure = ReadFigureFile(File.toStdString());
        EXPECT_TRUE(Figure.Patch.Patch == With(TwistZ, 80)) << Name;
        EXPECT_EQ(Figure.View.Alfa, 20);
        EXPECT_EQ(Figure.View.X1, -300);
        EXPECT_EQ(Figure.Palette, "default");
    }
    EXPECT_TRUE(ReadPng(Folder.filePath("drawn.png").toStdString()) == Raster());
    Viewer->Commands().ExportPictureFile(Folder.filePath("drawn.bmp"));
    Viewer->Commands().ExportPictureFile(Folder.filePath("drawn.gif"));
    EXPECT_EQ(Errors.size(), 1u); // the unknown format
    EXPECT_TRUE(QFileInfo::exists(Folder.filePath("drawn.bmp")));
    EXPECT_FALSE(QFileInfo::exists(Folder.filePath("drawn.gif")));
}

// An export that fails says why and leaves the old file as it was: a write
// stopped part way by the file size limit, and a device named through a
// link, which is neither written nor removed.
TEST_F(FigureTest, AFailedExportKeepsTheOldFile)
{
    const std::string Old = Folder.filePath("old.svg").toStdString();
    std::ofstream(Old) << "the old figure";
    const std::string Link = Folder.filePath("device.png").toStdString();
    ASSERT_EQ(symlink("/dev/full", Link.c_str()), 0);
    const QDir Here(Folder.path());
    const QDir::Filters All = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList Before = Here.entryList(All);

    rlimit Limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
    const rlimit Small{100, Limit.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Small);
    Viewer->Commands().ExportPictureFile(QString::fromStdString(Old));
    setrlimit(RLIMIT_FSIZE, &Limit);
    std::signal(SIGXFSZ, SIG_DFL);
    Viewer->Commands().ExportPictureFile(QString::fromStdString(Link));

    ASSERT_EQ(Errors.size(), 2u);
    // As every file's error reads: "FILE: what is wrong".
    EXPECT_EQ(Errors[0].toStdString(), Old + ": File too large.");
    EXPECT_EQ(Errors[1].toStdString(), Link + ": not a regular file.");
    EXPECT_EQ(FileBytes(Old), "the old figure");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Link)).isSymLink());
    EXPECT_EQ(Here.entryList(All), Before);
}

// A pipe opened as a patch or a figure is refused at once, not waited on,
// and changes nothing.
TEST_F(FigureTest, APipeIsNotOpened)
{
    for (const char* Name : {"pipe.json", "pipe.png"}) {
        const std::string Pipe = Folder.filePath(Name).toStdString();
        ASSERT_EQ(mkfifo(Pipe.c_str(), 0644), 0);
        Errors.clear();
        Viewer->Commands().OpenPatchFile(QString::fromStdString(Pipe));
        ASSERT_EQ(Errors.size(), 1u) << Name;
        EXPECT_EQ(Errors[0].toStdString(), Pipe + ": cannot read: not a regular file.") << Name;
        EXPECT_TRUE(Patch().Patch() == StandardPatch) << Name;
    }
}

// A figure whose patch cannot be drawn at its view is refused as a patch
// file is: the file and the value named, and nothing changes, neither the
// patch in use nor the view, the palette or the picture.
TEST_F(FigureTest, AFigureThatCannotBeDrawnIsRefused)
{
    Type(TwistZ, "7");
    const TRaster Before = Raster();
    TFigure Figure;
    Figure.View = {35, 55, -250, 350, -280};
    Figure.Patch = {StandardPatch, "far"};
    Figure.Palette = "safe";
    const QString Drawable = Folder.filePath("drawable.svg");
    std::string Problem;
    ASSERT_TRUE(WriteFigure(Drawable.toStdString(), Figure, Problem)) << Problem;
    std::string Text = FileText(Drawable);
    const std::string Point = "\"point\": [150, 150, 0]"; // P(1, 1)
    ASSERT_NE(Text.find(Point), std::string::npos);
    Text.replace(Text.find(Point), Point.size(), "\"point\": [150, 150, -1e307]");
    const QString Far = Folder.filePath("far.svg");
    std::ofstream(Far.toStdString()) << Text;

    TBoxWatcher Boxes; // no question about the unsaved change
    Boxes.Answer = QMessageBox::Cancel;
    Viewer->Commands().OpenPatchFile(Far);
    EXPECT_EQ(Errors, std::vector<QString>{Far + ": P(1, 1) point z: -1e+307 is too large to draw."});
    EXPECT_TRUE(Boxes.Seen.empty());
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, 7));
    EXPECT_EQ(Control<QLineEdit>("LeftField")->text(), "-300");
    EXPECT_EQ(Control<QLineEdit>("VerticalAngleBox")->text(), "30");
    EXPECT_EQ(PaletteName(Viewer->Model().Session().Palette()), "default");
    EXPECT_TRUE(Raster() == Before);
}

TEST_F(FigureTest, OpeningAFigureRestoresItsPatchViewAndPalette)
{
    TFigure Figure;
    Figure.View = {35, 55, -250, 350, -280};
    Figure.Patch = {With(TwistZ, -120), "bent"};
    Figure.Palette = "safe";
    const QString File = Folder.filePath("lecture.svg");
    std::string Problem;
    ASSERT_TRUE(WriteFigure(File.toStdString(), Figure, Problem)) << Problem;

    Viewer->Commands().OpenPatchFile(File);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Patch().Patch() == With(TwistZ, -120));
    EXPECT_EQ(Editor->windowTitle(), "Kivotel - Patch - lecture.svg[*]");
    EXPECT_EQ(Control<QLineEdit>("LeftField")->text(), "-250");
    EXPECT_EQ(Control<QLineEdit>("BottomField")->text(), "-280");
    EXPECT_EQ(Control<QLineEdit>("VerticalAngleBox")->text(), "55");
    TPicture Again;
    Again.Scene.Palette = SafePalette;
    Again.Draw(Figure.View, Figure.Patch.Patch);
    EXPECT_TRUE(Raster() == Again.Raster);

    // A figure is told by what its file starts with, whatever its name.
    for (const char* Name : {"lecture.json", "lecture"}) {
        const QString Renamed = Folder.filePath(Name);
        ASSERT_TRUE(QFile::copy(File, Renamed));
        Viewer->Commands().UseStandardPatch();
        Viewer->Commands().OpenPatchFile(Renamed);
        EXPECT_TRUE(Errors.empty()) << Name << ": " << (Errors.empty() ? "" : Errors[0].toStdString());
        EXPECT_TRUE(Patch().Patch() == With(TwistZ, -120)) << Name;
    }

    // A picture without a description changes nothing.
    Viewer->Commands().ExportPictureFile(Folder.filePath("plain.bmp"));
    std::ofstream(Folder.filePath("plain.png").toStdString()) << "not a picture";
    Viewer->Commands().OpenPatchFile(Folder.filePath("plain.png"));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].startsWith(Folder.filePath("plain.png"))) << Errors[0].toStdString();
    EXPECT_TRUE(Raster() == Again.Raster);
}

} // namespace

namespace {

// File > Export Picture: a name without an extension takes the chosen
// filter's; what goes wrong reads "FILE: what is wrong".
TEST_F(FigureTest, ExportAddsTheChosenExtension)
{
    QString Answer, Chosen;
    Viewer->Commands().AskFileName = [&](QWidget*, const QString&, const QString&, const QString& Filters,
                                         QString& Filter, bool Save) {
        EXPECT_TRUE(Save);
        EXPECT_TRUE(Filters.contains(Chosen));
        Filter = Chosen;
        return Answer;
    };
    const struct { const char* Name; const char* Filter; const char* Written; } Cases[] = {
        {"fig", "PNG pictures (*.png)", "fig.png"},
        {"fig2", "SVG figures (*.svg)", "fig2.svg"},
        {"fig3", "PDF figures (*.pdf)", "fig3.pdf"},
        {"fig4.bmp", "PNG pictures (*.png)", "fig4.bmp"},
    };
    for (const auto& Case : Cases) {
        Answer = Folder.filePath(Case.Name);
        Chosen = Case.Filter;
        Viewer->Commands().ExportPicture();
        EXPECT_TRUE(QFileInfo::exists(Folder.filePath(Case.Written))) << Case.Written;
        EXPECT_FALSE(QFileInfo::exists(Folder.filePath(Case.Name)) && QString(Case.Name) != Case.Written);
    }
    EXPECT_TRUE(ReadPng(Folder.filePath("fig.png").toStdString()) == Raster());
    EXPECT_TRUE(Errors.empty());
    const QString Nowhere = Folder.filePath("no such folder/fig.png");
    Viewer->Commands().ExportPictureFile(Nowhere);
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].startsWith(Nowhere + ": ")) << Errors[0].toStdString();
    EXPECT_FALSE(Errors[0].contains("cannot write")) << Errors[0].toStdString();
}

} // namespace

namespace {

// What lasts from one run to the next: the palette, the folder of the last
// file, the windows' places; after a reset the start-up is a first run's.
struct TRun : TProgram {
    TRun() : TProgram(true) {}
    using TProgram::Control;
    using TProgram::Errors;
    using TProgram::Panel;
    using TProgram::Raster;
    using TProgram::View;
    using TProgram::Viewer;
};

// The patch editor opens beside the view window where the screen has room,
// hiding nothing of it: below a small view window in the top-left corner of
// the 800 x 600 offscreen screen, the only side with room for its 766 x 480.
// Moved, it opens where it was left on the next start.
TEST(Settings, TheEditorOpensBesideTheViewWindowAndWhereItWasLeft)
{
    Settings::Reset();
    {
        TRun First;
        First.View->move(0, 0);
        First.View->resize(120, 80);
        QTest::qWait(50);
        First.Viewer->EditPatch();
        TPatchEditor* const Editor = First.Viewer->Editor();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Editor));
        const QRect Frame = Editor->frameGeometry(), View = First.View->frameGeometry();
        const QRect Screen = First.View->screen()->availableGeometry();
        EXPECT_FALSE(Frame.intersects(View)) << Frame.x() << "," << Frame.y();
        EXPECT_TRUE(Screen.contains(Frame)) << Frame.x() << "," << Frame.y() << " " << Frame.width() << "x" << Frame.height() << " in " << Screen.width() << "x" << Screen.height();
        EXPECT_EQ(Frame.top(), View.bottom() + 1);
        EXPECT_EQ(Frame.left(), View.left());
        Editor->move(30, 40);
        QTest::qWait(50);
    }
    {
        TRun Second;
        Second.Viewer->EditPatch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Second.Viewer->Editor()));
        EXPECT_EQ(Second.Viewer->Editor()->pos(), QPoint(30, 40));
    }
    Settings::Reset();
}

TEST(Settings, ThePaletteTheFolderAndThePlacesLast)
{
    Settings::Reset();
    QTemporaryDir Folder;
    const QString Saved = Folder.filePath("kept.json");
    {
        TRun First;
        EXPECT_EQ(PaletteName(First.Viewer->Model().Session().Palette()), PaletteName(DefaultPalette));
        EXPECT_EQ(First.Panel->pos(), QPoint(39, 91));
        First.Viewer->Commands().UsePalette(SafePalette);
        First.Panel->move(120, 210);
        First.View->move(400, 130);
        QTest::qWait(50);
        First.Viewer->Commands().AskFileName = [&](QWidget*, const QString&, const QString&, const QString&,
                                                   QString&, bool) { return Saved; };
        First.Viewer->Commands().SavePatchAs();
        EXPECT_TRUE(QFileInfo::exists(Saved));
        EXPECT_EQ(Settings::Place("Control_Panel").value_or(QPoint()), QPoint(120, 210));
    }
    {
        TRun Second;
        QTest::qWait(50);
        EXPECT_EQ(PaletteName(Second.Viewer->Model().Session().Palette()), PaletteName(SafePalette));
        EXPECT_EQ(Second.Panel->pos(), QPoint(120, 210));
        EXPECT_EQ(Second.View->pos(), QPoint(400, 130));
        QString Asked;
        Second.Viewer->Commands().AskFileName = [&](QWidget*, const QString&, const QString& Start,
                                                    const QString&, QString&, bool) {
            Asked = Start;
            return QString();
        };
        Second.Viewer->Commands().OpenPatch();
        EXPECT_EQ(QDir(Asked), QDir(Folder.path()));
        Second.Control<QPushButton>("StartButton")->click();
        TPicture Safe;
        Safe.Scene.Palette = SafePalette;
        Safe.Draw(Startup::View);
        EXPECT_TRUE(Second.Raster() == Safe.Raster);
    }
    // kivotel --reset-settings: a first run's start-up exactly.
    Settings::Reset();
    {
        TRun Third;
        EXPECT_EQ(PaletteName(Third.Viewer->Model().Session().Palette()), PaletteName(DefaultPalette));
        EXPECT_EQ(Third.Panel->pos(), QPoint(39, 91));
        EXPECT_EQ(Third.View->pos(), QPoint(350, 90));
        Third.Control<QPushButton>("StartButton")->click();
        EXPECT_TRUE(Third.Raster() == ReadPng(TestData("startup.png")));
        EXPECT_TRUE(Third.Errors.empty());
    }
}

} // namespace

// The editor shows the same patch as its sixteen Bezier control points when
// asked: the corner (0, 0)'s inner point is P + Pu / 3 + Pv / 3 + Puv / 9,
// and typing into its z field changes that corner's twist alone, nine times
// as far, as one step; the Hermite fields follow, and Undo brings back both.
TEST_F(EditorTest, TheBezierFormShowsAndEditsTheSamePatch)
{
    EXPECT_FALSE(Editor->ShowsBezierForm());
    Editor->findChild<QRadioButton*>("BezierForm")->click();
    EXPECT_TRUE(Editor->ShowsBezierForm());
    // (-150, -150, 0) + (100, 100, 200) / 3 + (-100, 100, 200) / 3
    EXPECT_EQ(Editor->ControlField(0, 0, 0)->text(), "-150");
    EXPECT_EQ(Editor->ControlField(1, 1, 0)->text(), "-150");
    EXPECT_DOUBLE_EQ(Editor->ControlField(1, 1, 1)->Shown(), -150 + 200.0 / 3);
    EXPECT_DOUBLE_EQ(Editor->ControlField(1, 1, 2)->Shown(), 400.0 / 3);
    TNumberField* const Inner = Editor->ControlField(1, 1, 2);
    Inner->setFocus();
    Inner->selectAll();
    QTest::keyClicks(Inner, "200");
    QTest::keyClick(Inner, Qt::Key_Return);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Inner->text(), "200");
    EXPECT_NEAR(Patch().Patch()({0, 0}, TRole::Twist).z, 9 * (200 - 400.0 / 3), 1e-9);
    EXPECT_NEAR(Field({{0, 0}, TRole::Twist, 2})->Shown(), 600, 1e-9);
    EXPECT_EQ(Patch().Steps().UndoText(), "control point (1, 1) z");
    EXPECT_TRUE(Raster() == PictureOf(Patch().Patch()));
    Undo();
    EXPECT_TRUE(Patch().Patch() == StandardPatch);
    EXPECT_DOUBLE_EQ(Inner->Shown(), 400.0 / 3);
    EXPECT_EQ(Field({{0, 0}, TRole::Twist, 2})->text(), "0");
    Editor->findChild<QRadioButton*>("HermiteForm")->click();
    EXPECT_FALSE(Editor->ShowsBezierForm());
}

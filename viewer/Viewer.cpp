#include "Viewer.h"

#include "ControlPanel.h"
#include "HandInput.h"
#include "PatchEditor.h"
#include "ProbePanel.h"
#include "RasterArea.h"
#include "Settings.h"
#include "ViewWindow.h"
#include "toolkit/ShortcutsOverEdits.h"
#include "toolkit/Ending.h"
#include "toolkit/Placement.h"
#include "toolkit/Windows.h"

#include <QCloseEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>

namespace {

// A window's frame put at At. A window not shown yet is given the size its
// layout gives it, and its native window the widget's place and size:
// where they differ at the first showing, the native window is resized
// then, which would take At for the place of the client area.
void PutFrameAt(QWidget* Window, QPoint At)
{
    Window->winId();
    if (!Window->isVisible()) {
        if (Window->layout())
            Window->layout()->activate();
        Window->move(At);
        Window->windowHandle()->resize(Window->size());
    }
    Window->windowHandle()->setFramePosition(At);
}

// A window put where it was last placed, when that is on a screen now; its
// later moves kept. False when it has no such place.
bool PlaceAsKept(QWidget* Window, QObject* Watcher)
{
    Window->installEventFilter(Watcher);
    const std::optional<QPoint> At = Settings::Place(Window->objectName());
    if (!At || !QGuiApplication::screenAt(*At))
        return false;
    // The frame's place, as the window was first placed.
    PutFrameAt(Window, *At);
    return true;
}

// A window put beside Owner where Owner's screen has room, so that it hides
// nothing of it; over it only where the screen has none. Its frame is taken
// to have the margins of Owner's, which the window manager has drawn.
void OpenBeside(QWidget* Window, const QWidget* Owner)
{
    if (Window->layout())
        Window->layout()->activate();
    const QRect Frame = Owner->frameGeometry(), Client = Owner->geometry();
    const QMargins Margins(Client.left() - Frame.left(), Client.top() - Frame.top(), Frame.right() - Client.right(),
                           Frame.bottom() - Client.bottom());
    PutFrameAt(Window, PlaceBeside(Frame, Window->size().grownBy(Margins), Owner->screen()->availableGeometry()));
}

} // namespace

TViewer::TViewer()
{
    // The view window first, the main window; then the control panel, owned
    // by it and shown last, so that it is the active window.
    View = new TViewWindow(Session);
    ShowFirst(View);
    View->installEventFilter(this);
    new THandInput(Session, *View->Image());
    ControlPanel = new TControlPanel(Session, Menus);
    ShowFirst(ControlPanel, View);
    Menus.SetOwners(ControlPanel, View);
    connect(&Menus, &TCommands::Exit, this, &TViewer::Exit);
    connect(&Menus, &TCommands::EditPatch, this, &TViewer::EditPatch);
    connect(&Menus, &TCommands::ShowProbePanel, this, [this] {
        ProbePanel()->show();
        ProbePanel()->raise();
        ProbePanel()->activateWindow();
    });
    connect(&Menus, &TCommands::ShowControlPanel, this, [this] {
        ControlPanel->show();
        ControlPanel->raise();
        ControlPanel->activateWindow();
    });
    // View > Full Screen: the view window, and its check mark as the window
    // is (the event filter tells changes of its state).
    connect(&Menus, &TCommands::FullScreen, this, [this](bool On) {
        if (On)
            View->setWindowState(View->windowState() | Qt::WindowFullScreen);
        else
            View->setWindowState(View->windowState() & ~Qt::WindowFullScreen);
        Menus.ShowFullScreen(View->isFullScreen());
    });
    // The palette of the last run, and the windows where they were.
    const QString Palette = Settings::Palette();
    if (const TPalette* Colours = PaletteNamed(Palette.toStdString()); Colours && !Palette.isEmpty())
        Session.Session().UsePalette(*Colours);
    connect(&Session, &TModel::PaletteUpdated, this, [this] {
        Settings::KeepPalette(QString::fromStdString(PaletteName(Session.Session().Palette())));
    });
    // The look of the last run, and whether the picture fitted the window:
    // set before anything is drawn.
    Session.Session().SetLook(Settings::Look());
    Session.Session().SetFitToWindow(Settings::FitToWindow());
    connect(&Session, &TModel::LookUpdated, this, [this] {
        Settings::KeepLook(Session.Session().Look());
        Settings::KeepFitToWindow(Session.Session().FitsWindow());
    });
    PlaceAsKept(View, this);
    PlaceAsKept(ControlPanel, this);

    // Undo and Redo reach the patch's history from every field.
    new TShortcutsOverEdits({QKeySequence::Undo, QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}, this);

    // The same commands in the view window's context menu, and their keys
    // there too.
    View->setContextMenuPolicy(Qt::ActionsContextMenu);
    View->addActions(Menus.ContextActions());
}

TPatchEditor* TViewer::Editor()
{
    if (!PatchEditor) {
        PatchEditor = new TPatchEditor(Session);
        // Owned by the view window, as the control panel is.
        MakeOwned(PatchEditor, View);
        if (!PlaceAsKept(PatchEditor, this))
            OpenBeside(PatchEditor, View);
        for (QAction* Action : View->actions())
            PatchEditor->addAction(Action);
    }
    return PatchEditor;
}

TProbePanel* TViewer::ProbePanel()
{
    if (!Probe) {
        Probe = new TProbePanel(Session);
        MakeOwned(Probe, View);
        if (!PlaceAsKept(Probe, this))
            OpenBeside(Probe, View);
        for (QAction* Action : View->actions())
            Probe->addAction(Action);
    }
    return Probe;
}

void TViewer::EditPatch()
{
    Editor()->show();
    Editor()->raise();
    Editor()->activateWindow();
}

void TViewer::Exit()
{
    if (!Menus.MaySetAside())
        return;
    View->setVisible(false);
    EndProgram(0);
}

// Closing the view window ends the program: unsaved changes first.
bool TViewer::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == View && Event->type() == QEvent::WindowStateChange)
        Menus.ShowFullScreen(View->isFullScreen());
    // A window's place is where it stands in its normal state: full screen
    // or maximized it stands where the screen puts it, and the next start
    // should find it where it was before.
    if (Event->type() == QEvent::Move) {
        auto* const Window = static_cast<QWidget*>(Watched);
        const Qt::WindowStates NotPlaced = Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized;
        if (Window->isVisible() && !(Window->windowState() & NotPlaced))
            Settings::KeepPlace(Window->objectName(), Window->frameGeometry().topLeft());
        return false;
    }
    if (Watched == View && Event->type() == QEvent::Close && !Menus.MaySetAside()) {
        Event->ignore();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

int RunViewer(const TCommandLine& Line)
{
    if (Line.Action != TCommandLine::Run)
        return AnswerCommandLine(Line);
    if (Line.ResetSettings)
        Settings::Reset();
    TViewer Viewer;
    if (!Line.PatchFile.isEmpty())
        Viewer.Commands().OpenPatchFile(Line.PatchFile);
    return QApplication::exec();
}

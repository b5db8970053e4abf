#include "Viewer.h"

#include "ControlPanel.h"
#include "PatchEditor.h"
#include "RasterView.h"
#include "ViewControl.h"
#include "Settings.h"
#include "ViewWindow.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

// A window put where it was last placed, when that is on a screen now; its
// later moves kept.
void PlaceAsKept(QWidget* Window, QObject* Watcher)
{
    const std::optional<QPoint> At = Settings::Place(Window->objectName());
    if (At && QGuiApplication::screenAt(*At)) {
        // The frame's place, as the window was first placed.
        Window->winId();
        Window->windowHandle()->setFramePosition(*At);
    }
    Window->installEventFilter(Watcher);
}

} // namespace

TViewer::TViewer()
{
    ControlPanel = Application.CreateForm<TControl_Panel>(Session, Menus, [this] {
        Draw3D = Application.CreateForm<TViewWindow>(Session);
        Draw3D->installEventFilter(this);
        new TViewControl(Session, *Draw3D->Image());
        return Draw3D;
    });
    Menus.SetOwners(ControlPanel, Draw3D);
    connect(&Menus, &TCommands::EditPatch, this, &TViewer::EditPatch);
    connect(&Menus, &TCommands::ShowControlPanel, this, [this] {
        ControlPanel->show();
        ControlPanel->raise();
        ControlPanel->activateWindow();
    });
    // View > Full Screen: the view window, and its check mark as the window
    // is (the event filter tells changes of its state).
    connect(&Menus, &TCommands::FullScreen, this, [this](bool On) {
        if (On)
            Draw3D->setWindowState(Draw3D->windowState() | Qt::WindowFullScreen);
        else
            Draw3D->setWindowState(Draw3D->windowState() & ~Qt::WindowFullScreen);
        Menus.ShowFullScreen(Draw3D->isFullScreen());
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
    PlaceAsKept(Draw3D, this);
    PlaceAsKept(ControlPanel, this);

    // Undo and Redo reach the patch's history from every field.
    new TShortcutsOverEdits({QKeySequence::Undo, QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}, this);

    // The same commands in the view window's context menu, and their keys
    // there too.
    Draw3D->setContextMenuPolicy(Qt::ActionsContextMenu);
    Draw3D->addActions(Menus.ContextActions());
}

TPatchEditor* TViewer::Editor()
{
    if (!PatchEditor) {
        PatchEditor = new TPatchEditor(Session);
        // Owned by the view window, as the control panel is.
        Application.Own(PatchEditor);
        PlaceAsKept(PatchEditor, this);
        for (QAction* Action : Draw3D->actions())
            PatchEditor->addAction(Action);
    }
    return PatchEditor;
}

void TViewer::EditPatch()
{
    Editor()->show();
    Editor()->raise();
    Editor()->activateWindow();
}

// Closing the view window ends the program: unsaved changes first.
bool TViewer::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Draw3D && Event->type() == QEvent::WindowStateChange)
        Menus.ShowFullScreen(Draw3D->isFullScreen());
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
    if (Watched == Draw3D && Event->type() == QEvent::Close && !Menus.MaySetAside()) {
        Event->ignore();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

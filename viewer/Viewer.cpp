#include "Viewer.h"

#include "ControlPanel.h"
#include "PatchEditor.h"
#include "RasterView.h"
#include "ViewControl.h"
#include "ViewWindow.h"
#include "toolkit/Application.h"

#include <QCloseEvent>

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

    // The same commands in the view window's context menu, and their keys
    // there too.
    Draw3D->setContextMenuPolicy(Qt::ActionsContextMenu);
    Draw3D->addActions(Menus.ContextActions());
}

TPatchEditor* TViewer::Editor()
{
    if (!PatchEditor) {
        PatchEditor = new TPatchEditor(Session, Draw3D);
        PatchEditor->setWindowFlag(Qt::Window);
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
    if (Watched == Draw3D && Event->type() == QEvent::Close && !Menus.MaySetAside()) {
        Event->ignore();
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

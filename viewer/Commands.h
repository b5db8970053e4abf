// The program's commands as menus and keys: the patch's files, the picture's
// export and copy, undo and redo, the palette, help. The control panel's menu
// bar, the view window's context menu and the patch editor share the same
// actions. Dialogs open over the window given as their owner.
#pragma once

#include "Model.h"

#include <QObject>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

class TCommands : public QObject {
    Q_OBJECT
public:
    explicit TCommands(TModel& Model);

    // The windows dialogs belong to: the panel while it is shown, else the
    // view window.
    void SetOwners(QWidget* Panel, QWidget* ViewWindow);
    // The menus, into a menu bar (once); then the same menus' actions for
    // other windows' context menus and keys.
    void FillMenuBar(QMenuBar* Menus);
    QList<QAction*> ContextActions() const;

public slots:
    // Opening or saving a named file reports what goes wrong in the error
    // box, and the patch in use stays as it was; each command that sets the
    // patch in use aside asks first when it has unsaved changes.
    // Open takes a patch file, or a figure (PNG, SVG, PDF) that carries its
    // description: its patch, angles, world window and palette are restored
    // and the figure drawn again.
    void OpenPatch();
    void OpenPatchFile(const QString& FileName);
    // The picture as it is drawn, in the format of the file's extension
    // (PNG, SVG, PDF, BMP, PPM), with its description where the format can
    // carry one.
    void ExportPicture();
    void ExportPictureFile(const QString& FileName);
    void SavePatch();
    void SavePatchAs();
    void SavePatchFile(const QString& FileName);
    void UseStandardPatch();
    // The raster, as it is shown, to the clipboard.
    void CopyPicture();
    void UsePalette(const TPalette& Palette);
    void ShowKeys();
    void ShowAbout();

    // Whether the patch in use may be set aside: true when it has no unsaved
    // changes, or they were saved or given up when asked.
    bool MaySetAside();

signals:
    // Edit > Edit Patch: the patch editor is wanted on screen.
    void EditPatch();
    // File > Exit.
    void Exit();

private slots:
    void ShowHistory();
    void ShowPalette();

private:
    QWidget* Owner() const;
    void OpenFigureFile(const QString& FileName);

    TModel& Model;
    QWidget* Panel = nullptr;
    QWidget* ViewWindow = nullptr;
    // Each menu's actions; a null one stands for a separator.
    QList<QAction*> File, Edit, Help;
    QMenu* Menus[4] = {};
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
    QActionGroup* Palettes = nullptr;
};

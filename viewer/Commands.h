// The program's commands as menus and keys: the patch's files, the picture's
// export and copy, undo and redo, the picture's look, size and palette, the
// view window full screen, help. The control panel's menu
// bar, the view window's context menu and the patch editor share the same
// actions. Dialogs open centred on the window that owns them.
#pragma once

#include "Model.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

class TCommands : public QObject {
    Q_OBJECT
public:
    explicit TCommands(TModel& Model);

    // The windows dialogs may belong to: a dialog belongs to the window that
    // is active when it opens (the window its command came from), but for
    // the panel, whose dialogs belong to the view window, as do those of a
    // command with no window active; it opens centred on that window.
    void SetOwners(QWidget* Panel, QWidget* ViewWindow);
    // The menus, into a menu bar (once); then the same menus' actions for
    // other windows' context menus and keys.
    void FillMenuBar(QMenuBar* Menus);
    QList<QAction*> ContextActions() const;
    // Help > Keys: every key and mouse action of every window, as tables,
    // the colours and directions of the picture's tangents, and what the
    // looks show: dim hidden lines, the shaded sides, smooth lines, fitting.
    static QString KeysText(const TPalette& Colours);

    // Asks for a file to open (Save false) or to save to: its name, or an
    // empty text when the question was cancelled; Filter holds the filter
    // chosen. QFileDialog's own dialogs unless a test puts its own here.
    std::function<QString(QWidget* Owner, const QString& Title, const QString& Folder, const QString& Filters,
                          QString& Filter, bool Save)>
        AskFileName;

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
    // View > Control Panel: the control panel is wanted on screen.
    void ShowControlPanel();
    // View > Probe Values: the probe panel is wanted on screen.
    void ShowProbePanel();
    // File > Exit.
    void Exit();
    // View > Full Screen (F11): the view window wanted full screen (On) or
    // as it was.
    void FullScreen(bool On);

public slots:
    // The view window is full screen or not: Full Screen's check mark.
    void ShowFullScreen(bool On);

private slots:
    void ShowHistory();
    void ShowPalette();
    void ShowLook();

private:
    QWidget* Owner() const;
    // The file dialogs start in the folder last used.
    QString AskFile(const QString& Title, const QString& Suggested, const QString& Filters, QString& Filter,
                    bool Save);
    void OpenFigureFile(const QString& FileName);

    TModel& Model;
    QWidget* Panel = nullptr;
    QWidget* ViewWindow = nullptr;
    // Each menu's actions; a null one stands for a separator.
    QList<QAction*> File, Edit, View, Help;
    QMenu* Menus[4] = {};
    QAction* Undo = nullptr;
    QAction* Redo = nullptr;
    QActionGroup* Palettes = nullptr;
    // View: hidden lines shown, dim or removed; the surface not filled or
    // shaded; smooth lines; the picture fitted to the window; full screen.
    QActionGroup* HiddenLines = nullptr;
    QActionGroup* Surfaces = nullptr;
    QAction* Smooth = nullptr;
    // The twists and the Bezier control net shown.
    QAction* Twists = nullptr;
    QAction* ControlNet = nullptr;
    QAction* Probe = nullptr; // the probe drawn in the picture
    QAction* Labels = nullptr;       // the corners' names
    QAction* VectorLabels = nullptr; // the tangents' names too, with Labels
    QAction* Axes = nullptr;         // the x, y, z triad
    QAction* Fit = nullptr;
    QAction* Full = nullptr;
};

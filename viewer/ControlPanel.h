// The control panel: the viewing angles, the world window, Start and Exit,
// below a menu bar of the patch's commands. It holds the picture and the
// patch in use, makes the view window that shows the picture, and turns each
// event into a command on the scene.
#pragma once

#include "PatchInUse.h"
#include "core/Patch.h"
#include "core/Picture.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QActionGroup;
class QMenuBar;
class TExitEdit;
class TPatchEditor;
class TSpinEdit;
class TViewWindow;

class TControl_Panel : public QWidget {
    Q_OBJECT
public:
    TControl_Panel();

    const TScene& Scene() const { return Picture.Scene; }
    const TRaster& Raster() const { return Picture.Raster; }
    TViewWindow* ViewWindow() const { return Draw3D; }

    // The patch that Start draws: the standard patch until another is opened.
    TPatchInUse& PatchInUse() { return Patch; }
    // The editor window, made when it is first asked for.
    TPatchEditor* Editor();

public slots:
    // Start: the world window, the angles and the patch in use loaded, the
    // raster cleared and the whole picture drawn.
    void Construction();
    // An angle changed: the picture drawn again with the new angles, the world
    // window and the table as last stored.
    void ChangeView();
    // A world-window field left: the window stored, with the top edge that
    // gives square world units in the view window's client area.
    void SetY2();
    // Ends the program at once, once unsaved changes are saved or given up.
    void Exit();

    // The patch file's commands. Opening or saving a named file reports
    // what goes wrong in the error box, and the patch in use stays as it
    // was; each command that sets the patch in use aside asks first when it
    // has unsaved changes.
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
    void EditPatch();
    // The raster, as it is shown, to the clipboard.
    void CopyPicture();
    // The colours of the picture from now on; drawn at once once Start has
    // drawn.
    void UsePalette(const TPalette& Palette);
    void ShowKeys();
    void ShowAbout();

    // Whether the patch in use may be set aside: true when it has no unsaved
    // changes, or they were saved or given up when asked.
    bool MaySetAside();

public:
    // The view turned and moved by hand, through the panel's own controls.
    // The angles as the spin edits read them.
    int AlfaShown() const;
    int BetaShown() const;
    // Writes the angles into the spin edits as typed values and draws once.
    void SetAngles(int Alfa, int Beta);
    // The world window as the fields hold it; false when a field holds no
    // number.
    bool WorldWindowShown(double& X1, double& X2, double& Y1) const;
    // Writes the world window into the fields, stores it as leaving a field
    // does and draws, unless the picture cannot be drawn with it: then
    // nothing changes and false is returned, without an error box.
    bool SetWorldWindow(double X1, double X2, double Y1);
    // Angles 20 and 30 and the world window -300, 300, -300 again.
    void RestoreStartupView();
    // Whether Start has drawn a picture.
    bool HasDrawn() const { return Started; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private slots:
    // The patch in use changed: once a picture has been drawn, it is drawn
    // again as a change of angle draws it, with the new table.
    void PatchChanged();
    // Makes the view window: it completes first, so it is the main window.
    void SetDraw3D();
    // The world window, the angles and the table, loaded for Start.
    void LoadParameters();

private:
    void OpenFigureFile(const QString& FileName);
    void SetPaletteChoice(const TPalette& Palette);
    void MakeMenus(QMenuBar* Menus);
    void LoadWorldWindow();
    // Runs a command that draws; the view window then shows the raster as it
    // is, whether the command finished or not.
    void Draw(const std::function<void()>& Command);

    TPicture Picture;
    TPatchInUse Patch;
    bool Started = false; // Start has been pressed
    TViewWindow* Draw3D = nullptr;
    TPatchEditor* PatchEditor = nullptr;
    QActionGroup* Palettes = nullptr;

    QPushButton* Start_Button;
    QLabel* StaticText10;
    QLabel* StaticText14;
    QLabel* StaticText15;
    QLabel* StaticText16;
    TExitEdit* EditX1;
    TExitEdit* EditX2;
    TExitEdit* EditY1;
    QLineEdit* EditY2;
    QPushButton* Exit_Button;
    QLabel* StaticText4;
    QLabel* StaticText5;
    TSpinEdit* SpinEditAlfa;
    TSpinEdit* SpinEditBeta;
};

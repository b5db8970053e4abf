// The control panel: the viewing angles, the world window, Start and Exit. It
// holds the picture and the patch in use, makes the view window that shows
// the picture, and turns each event into a command on the scene.
#pragma once

#include "core/Patch.h"
#include "core/Picture.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TExitEdit;
class TSpinEdit;
class TViewWindow;

class TControl_Panel : public QWidget {
    Q_OBJECT
public:
    TControl_Panel();

    const TScene& Scene() const { return Picture.Scene; }
    const TRaster& Raster() const { return Picture.Raster; }
    TViewWindow* ViewWindow() const { return Draw3D; }

    // The patch that Start draws: the standard patch until another is set.
    const TPatch& PatchInUse() const { return Patch; }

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
    // Ends the program at once.
    void Exit();

private:
    // Makes the view window: it completes first, so it is the main window.
    void SetDraw3D();
    void LoadParameters();
    void LoadWorldWindow();
    // Runs a command that draws; the view window then shows the raster as it
    // is, whether the command finished or not.
    void Draw(const std::function<void()>& Command);

    TPicture Picture;
    TPatch Patch = StandardPatch;
    TViewWindow* Draw3D = nullptr;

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

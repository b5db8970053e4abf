// The control panel: the viewing angles, the world window, Start and Exit,
// below a menu bar of the program's commands. Its handlers turn each event
// into a command of the session; it shows what the session holds. Exit is
// the command File > Exit.
#pragma once

#include "model/Session.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class TCommands;
class TExitEdit;
class TModel;
class TSpinEdit;

class TControlPanel : public QWidget {
    Q_OBJECT
public:
    TControlPanel(TModel& Model, TCommands& Commands);

private:
    // Start: the world window, the angles and the patch in use loaded, the
    // raster cleared and the whole picture drawn.
    void Start();
    // A text typed into an angle box, stepped or limited there: the picture
    // drawn with the angle it reads.
    void AngleTyped(TAngle Angle, const QString& Text);
    // A world-window field left: the window stored, with the top edge that
    // gives square world units in the view window's client area.
    void WorldWindowFieldLeft();
    // The session's texts into the boxes and fields.
    void ShowAngles();
    void ShowWorldWindow();

    TModel& Model;

    QPushButton* StartButton;
    // The world window: x from left to right, y from bottom to top; the top
    // edge is derived, shown and not typed.
    TExitEdit* LeftField;
    TExitEdit* RightField;
    TExitEdit* BottomField;
    QLineEdit* TopField;
    QPushButton* ExitButton;
    TSpinEdit* HorizontalAngleBox;
    TSpinEdit* VerticalAngleBox;
};

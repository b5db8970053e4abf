// The control panel: the viewing angles, the world window, Start and Exit,
// below a menu bar of the program's commands. Its handlers turn each event
// into a command of the session; it shows what the session holds.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TCommands;
class TExitEdit;
class TModel;
class TSpinEdit;

class TControl_Panel : public QWidget {
    Q_OBJECT
public:
    // MakeViewWindow makes the view window, which completes first and so
    // becomes the main window.
    TControl_Panel(TModel& Model, TCommands& Commands, std::function<QWidget*()> MakeViewWindow);

    QWidget* ViewWindow() const { return Draw3D; }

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

private slots:
    // Makes the view window.
    void SetDraw3D();
    // The world window, the angles and the table, loaded for Start.
    void LoadParameters();
    // The session's texts into the boxes and fields.
    void ShowAngles();
    void ShowWorldWindow();

private:
    TModel& Model;
    TCommands& Commands;
    std::function<QWidget*()> MakeViewWindow;
    QWidget* Draw3D = nullptr;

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

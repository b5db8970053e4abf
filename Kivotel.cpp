// Kivotel: a viewer for one bicubic Hermite surface patch.
#include "panel/ControlPanel.h"
#include "platform/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    Application.CreateForm(Control_Panel, &TControl_Panel::SetDraw3D);
    return Application.Run();
}

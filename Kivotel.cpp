// Kivotel: a viewer for one bicubic Hermite surface patch.
#include "toolkit/Application.h"
#include "viewer/ControlPanel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication App(argc, argv);
    Application.CreateForm<TControl_Panel>();
    return QApplication::exec();
}

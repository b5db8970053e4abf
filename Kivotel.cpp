// Kivotel: a viewer for one bicubic Hermite surface patch.
#include "toolkit/Application.h"
#include "viewer/ControlPanel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    Application.CreateForm<TControl_Panel>();
    return QApplication::exec();
}

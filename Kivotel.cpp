// Kivotel: a viewer for one bicubic Hermite surface patch.
// Usage: kivotel [PATCH-FILE]
#include "toolkit/Application.h"
#include "viewer/ControlPanel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    TControl_Panel* const Panel = Application.CreateForm<TControl_Panel>();
    if (App.arguments().size() > 1)
        Panel->OpenPatchFile(App.arguments().at(1));
    return QApplication::exec();
}

// Kivotel: a viewer for one bicubic Hermite surface patch.
// Usage: kivotel [--reset-settings] [PATCH-FILE]
#include "viewer/Settings.h"
#include "viewer/Viewer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    QStringList Arguments = App.arguments().mid(1);
    // Everything kept from earlier runs forgotten: the start-up of a first
    // run.
    if (Arguments.removeAll("--reset-settings") > 0)
        Settings::Reset();
    TViewer Viewer;
    if (!Arguments.isEmpty())
        Viewer.Commands().OpenPatchFile(Arguments.first());
    return QApplication::exec();
}

// Kivotel: a viewer for one bicubic Hermite surface patch.
// Usage: kivotel [PATCH-FILE]
#include "viewer/Viewer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    TViewer Viewer;
    if (App.arguments().size() > 1)
        Viewer.Commands().OpenPatchFile(App.arguments().at(1));
    return QApplication::exec();
}

// Kivotel: a viewer for one bicubic Hermite surface patch.
// Usage: kivotel [Qt options] [--reset-settings] [--] [PATCH-FILE]
#include "viewer/CommandLine.h"
#include "viewer/Viewer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> Status = AnswerBeforeDisplay(argc, argv))
        return *Status;
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    return RunViewer(ReadCommandLine(App.arguments().mid(1)));
}

// Kivotel: a viewer for one bicubic Hermite surface patch.
// Usage: kivotel [Qt options] [--reset-settings] [--] [PATCH-FILE]
#include "viewer/CommandLine.h"
#include "viewer/Settings.h"
#include "viewer/Viewer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Help, the version and a refusal of the command line even where no
    // display can be reached.
    QStringList Given;
    for (int k = 1; k < argc; ++k)
        Given.append(QString::fromLocal8Bit(argv[k]));
    if (const TCommandLine Early = ReadCommandLine(Given, true); Early.Action != TCommandLine::Run)
        return AnswerCommandLine(Early);
    // The raster's pixels are the screen's pixels and the panel is laid out in
    // them, whatever the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication App(argc, argv);
    const TCommandLine Line = ReadCommandLine(App.arguments().mid(1));
    if (Line.Action != TCommandLine::Run)
        return AnswerCommandLine(Line);
    // Everything kept from earlier runs forgotten: the start-up of a first
    // run.
    if (Line.ResetSettings)
        Settings::Reset();
    TViewer Viewer;
    if (!Line.PatchFile.isEmpty())
        Viewer.Commands().OpenPatchFile(Line.PatchFile);
    return QApplication::exec();
}

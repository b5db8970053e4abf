// kivotel-render: draws the picture that Start draws and writes it to a file,
// with no display.
#include "panel/ControlPanel.h"
#include "platform/Application.h"
#include "platform/TextToFloat.h"
#include "render/RasterFile.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Turns command-line text into one picture file and an exit status. ReadOptions stores the raw
// texts in the settings and either ends the run with a status or returns -1; Draw then converts
// the numbers and draws through the global Draw3D, whose bitmap main writes out. The write has to
// follow Draw, because Draw is what creates that object.
const char* const Usage =
    "usage: kivotel-render [--alfa A] [--beta B] [--x1 X] [--x2 X] [--y1 Y] [-o FILE]\n"
    "Draws the Hermite patch as the viewer's Start does and writes the 500 x 505 raster\n"
    "to FILE (.png, .ppm or .bmp; default kivotel.png).\n"
    "  --alfa A   horizontal viewing angle in degrees (default 20)\n"
    "  --beta B   vertical viewing angle in degrees (default 30)\n"
    "  --x1 X     left edge of the world window (default -300)\n"
    "  --x2 X     right edge of the world window (default 300)\n"
    "  --y1 Y     bottom edge of the world window (default -300)\n"
    "  -o FILE    output file (default kivotel.png)\n"
    "  --help     this text;  --version  the version\n";

struct TSettings {
    // The numbers stay text here, so a default such as 20 and a typed value go through the same
    // TextToFloat conversion in Draw.
    std::string Alfa = "20", Beta = "30", X1 = "-300", X2 = "300", Y1 = "-300";
    std::string Output = "kivotel.png";
};

int UsageError(const std::string& Problem)
{
    std::fprintf(stderr, "kivotel-render: %s\n%s", Problem.c_str(), Usage);
    return 2;
}

// Reads the options into Settings; returns -1 to go on, else the exit status.
int ReadOptions(int argc, char* argv[], TSettings& Settings)
{
    for (int I = 1; I < argc; ++I) {
        const std::string Option = argv[I];
        if (Option == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (Option == "--version") {
            std::printf("kivotel-render %s\n", KIVOTEL_VERSION);
            return 0;
        }
        // Null marks an unknown option. A repeated option replaces the earlier text: --alfa 10
        // --alfa 40 leaves 40.
        std::string* Target = Option == "--alfa" ? &Settings.Alfa
                              : Option == "--beta" ? &Settings.Beta
                              : Option == "--x1"   ? &Settings.X1
                              : Option == "--x2"   ? &Settings.X2
                              : Option == "--y1"   ? &Settings.Y1
                              : Option == "-o"     ? &Settings.Output
                                                   : nullptr;
        if (!Target)
            return UsageError("unknown option '" + Option + "'");
        if (I + 1 >= argc)
            return UsageError("option '" + Option + "' needs a value");
        *Target = argv[++I];
    }
    if (RasterFileFormat(Settings.Output) == TRasterFormat::Unknown)
        return UsageError("the output file must end in .png, .ppm or .bmp");
    return -1;
}

// What Start does, on a raster of the view window's size.
void Draw(const TSettings& Settings)
{
    // Set first, since the calls below go through this pointer.
    Draw3D = new TDraw3D;
    Draw3D->SetImageSize(500, 505);
    Draw3D->Image->Canvas.Pen.Width = 2;
    Draw3D->X1 = TextToFloat(Settings.X1);
    Draw3D->X2 = TextToFloat(Settings.X2);
    Draw3D->Y1 = TextToFloat(Settings.Y1);
    Alfa = TextToFloat(Settings.Alfa);
    Beta = TextToFloat(Settings.Beta);
    FillCoefficients();
    Draw3D->FillImage(255, 255, 255);
    TControl_Panel::DrawSurface(Alfa, Beta);
}

} // namespace

int main(int argc, char* argv[])
{
    TSettings Settings;
    const int Status = ReadOptions(argc, argv, Settings);
    // Help and version return 0 and usage errors 2, so zero has to end the run as well; -1 alone
    // goes on.
    if (Status >= 0)
        return Status;

    // No display is needed, and Qt's own notes (such as a missing runtime
    // folder) are no concern of a renderer's user.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object is built, so that messages from its construction are
    // dropped too.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication App(argc, argv);
    try {
        // A number that cannot be converted throws from here, before any file is written.
        Draw(Settings);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", ErrorText(Error.what()).toUtf8().constData());
        return 1;
    }
    std::string Problem;
    if (!WriteRasterFile(Draw3D->Image->Bitmap.Picture(), Settings.Output, Problem)) {
        std::fprintf(stderr, "kivotel-render: cannot write '%s': %s\n", Settings.Output.c_str(),
                     Problem.c_str());
        return 1;
    }
    return 0;
}

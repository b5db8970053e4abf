// kivotel-render: draws the picture that Start draws and writes it to a file,
// with no display: a raster (PNG, PPM, BMP) or a vector figure (SVG, PDF).
// The patch is the standard one or one read from a file; or the whole figure
// is read back from a picture this program wrote.
#include "core/arithmetic/ErrorText.h"
#include "core/files/FileBytes.h"
#include "core/files/Figure.h"
#include "core/files/FigureLink.h"
#include "core/drawing/Palette.h"
#include "core/files/PatchFile.h"
#include "core/arithmetic/TextToFloat.h"
#include "core/geometry/WindowFit.h"
#include "core/geometry/Probe.h"
#include "core/files/ProbeJson.h"
#include "render/FigureFile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

// Turns the options into one figure description and then into one result: a picture, a link or the
// probe's numbers as JSON. ReadOptions checks the texts and fills in the default output name; Run
// looks the checked texts up again to fill the figure, or reads the whole figure from a file or
// standard input. The view's numbers are converted last, by ViewOf, because the window is fitted
// to the figure's size. Bad usage ends with status 2, and failures in reading, converting or
// drawing with status 1.
const char* const Usage =
    "usage: kivotel-render [--alfa A] [--beta B] [--x1 X] [--x2 X] [--y1 Y] [-o FILE]\n"
    "                      [--patch PATCH] [--palette NAME] [--hidden MODE]\n"
    "                      [--surface MODE] [--size WxH] [--smooth]\n"
    "                      [--twists] [--control-net] [--labels] [--vector-labels]\n"
    "                      [--axes] [--probe U,V]\n"
    "       kivotel-render --from FIGURE [-o FILE]\n"
    "       kivotel-render --report U,V [--patch PATCH | --from FIGURE]\n"
    "       kivotel-render --link BASE_URL [the options above, or --from FIGURE]\n"
    "Draws the Hermite patch as the viewer's Start does and writes the picture to FILE:\n"
    "a raster (.png, .ppm, .bmp) or a vector figure (.svg, .pdf). PNG, SVG and PDF\n"
    "files carry the figure's description, from which --from draws it again.\n"
    "  --alfa A        horizontal viewing angle in degrees (default 20)\n"
    "  --beta B        vertical viewing angle in degrees (default 30)\n"
    "  --x1 X          left edge of the world window (default -300)\n"
    "  --x2 X          right edge of the world window (default 300)\n"
    "  --y1 Y          bottom edge of the world window (default -300)\n"
    "  -o FILE         output file, - for a PNG on standard output (default kivotel.png)\n"
    "  --patch PATCH   the patch file to draw, - for standard input (default the standard patch)\n"
    "  --palette NAME  the colours: default, or safe for every eye (default default)\n"
    "  --hidden MODE   the lines the patch hides: show, dim or remove (default show)\n"
    "  --surface MODE  the patch filled: none, shaded in two tints, or coloured by its\n"
    "                  gaussian or mean curvature with a legend (default none)\n"
    "  --size WxH      the picture's width and height in pixels (default 500x505)\n"
    "  --smooth        anti-aliased lines and tangents\n"
    "  --twists        the four twist vectors, from each corner P to P + twist / 9\n"
    "  --control-net   the Bezier form's sixteen control points and their net, dashed\n"
    "  --labels        the corners' names P(0,0) ... P(1,1)\n"
    "  --vector-labels the corners' names and the tangents' names Pu(0,0) ...\n"
    "  --axes          a small x, y, z triad showing the view's orientation\n"
    "  --probe U,V     the probe at the patch's point (U, V), each 0 to 1: the point,\n"
    "                  the curves through it, Pu and Pv at a third of their length\n"
    "                  and the normal 100 units long\n"
    "  --report U,V    print the probe's numbers at (U, V) as JSON instead of drawing\n"
    "  --from FIGURE   the figure a PNG, SVG or PDF file describes, instead of the\n"
    "                  options above; - for standard input\n"
    "  --link BASE_URL print the web page's link of the figure on BASE_URL (its\n"
    "                  address up to the '#') instead of writing a file\n"
    "  -h, --help      this text;  --version  the version\n"
    "Each option may be given once.\n";

// The options as given; a number not given keeps the start-up value.
struct TSettings {
    // An empty optional means the option was not given. This lets ReadOptions refuse a repeat, and
    // refuse a drawing option beside --from, even when the typed value equals the default.
    std::optional<std::string> Alfa, Beta, X1, X2, Y1;
    std::optional<std::string> Patch;   // a patch file; else the standard patch
    std::optional<std::string> Palette; // a palette's name; else the default
    std::optional<std::string> Hidden, Surface, Size; // the look; else the classic one
    std::optional<std::string> Probe;   // U,V: the probe shown there
    std::optional<std::string> Report;  // U,V: the probe's numbers printed, no picture
    bool Smooth = false;
    bool Twists = false, ControlNet = false; // the overlays; else none
    bool Labels = false, VectorLabels = false, Axes = false;
    std::optional<std::string> From;    // a figure file, instead of all the above
    std::optional<std::string> Output;  // the file written; else kivotel.png
    std::optional<std::string> Link;    // the web page's address: print the link
};

// Returns the status so that ReadOptions can report a problem and leave in one statement. The text
// goes to standard error, which keeps it out of a picture or JSON sent to standard output.
int UsageError(const std::string& Problem)
{
    std::fprintf(stderr, "kivotel-render: %s\n%s", PlainText(Problem).c_str(), Usage);
    return 2;
}

// A size as --size gives it: digits, "x", digits, each 1 to the limit.
bool SizeOf(const std::string& Text, std::int32_t& Width, std::int32_t& Height)
{
    // The split is at the first x: 640x480 gives 640 and 480, while 640x480x2 leaves 480x2 for the
    // height, which fails the digit test.
    const std::size_t By = Text.find('x');
    const auto Whole = [](const std::string& Digits, std::int32_t& Value) {
        // Five digits at most reach stol, so the value cannot exceed 99999 and cannot overflow.
        // The digit test also refuses signs and spaces. Leading zeros count towards the five:
        // 00640 is read as 640, but 000640 is refused.
        if (Digits.empty() || Digits.size() > 5 || Digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        Value = std::int32_t(std::stol(Digits));
        return Value >= 1 && Value <= FigureSizeLimit;
    };
    // Width is stored before the height is looked at, so a refused 640x0 still leaves 640 in
    // Width. The outputs are to be used only for a text that was accepted.
    return By != std::string::npos && Whole(Text.substr(0, By), Width) && Whole(Text.substr(By + 1), Height);
}

// A point of the patch as --probe and --report give it: two numbers, each 0
// to 1, between a comma.
bool PatchPointOf(const std::string& Text, TPatchPoint& Point)
{
    // The first comma divides the text: 0.5,0.25 gives U = 0.5 and V = 0.25.
    const std::size_t Comma = Text.find(',');
    if (Comma == std::string::npos)
        return false;
    try {
        Point = {TextToFloat(Text.substr(0, Comma)), TextToFloat(Text.substr(Comma + 1))};
    } catch (const std::exception&) { // not a number, or the overflow fault
        return false;
    }
    // Both ends belong to the range, so 0,0 and 1,1 name corners of the patch. A NaN would fail
    // these comparisons as well. Point has already been overwritten when the answer is false.
    return Point.U >= 0 && Point.U <= 1 && Point.V >= 0 && Point.V <= 1;
}

// Reads the options into Settings; returns -1 to go on, else the exit status.
int ReadOptions(int argc, char* argv[], TSettings& Settings)
{
    for (int I = 1; I < argc; ++I) {
        const std::string Option = argv[I];
        // Help and version answer as soon as they are met: an unknown option before them still
        // ends with status 2, while one after them is not looked at.
        if (Option == "--help" || Option == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (Option == "--version") {
            std::printf("kivotel-render %s\n", KIVOTEL_VERSION);
            return 0;
        }
        if (Option == "--smooth") {
            Settings.Smooth = true;
            continue;
        }
        if (Option == "--twists" || Option == "--control-net" || Option == "--labels" || Option == "--vector-labels"
            || Option == "--axes") {
            // The last branch has no test of its own, because the condition above admits just
            // these five names. A new flag added to that condition needs a branch here too, or it
            // would switch on VectorLabels. The reference lets the repeat test and the assignment
            // work on the same field.
            bool& Shown = Option == "--twists"        ? Settings.Twists
                          : Option == "--control-net" ? Settings.ControlNet
                          : Option == "--labels"      ? Settings.Labels
                          : Option == "--axes"        ? Settings.Axes
                                                      : Settings.VectorLabels;
            if (Shown)
                return UsageError("option '" + Option + "' is given twice");
            Shown = true;
            continue;
        }
        std::optional<std::string>* Value = Option == "--hidden"    ? &Settings.Hidden
                                            : Option == "--surface" ? &Settings.Surface
                                            : Option == "--size"    ? &Settings.Size
                                            : Option == "--alfa"    ? &Settings.Alfa
                                            : Option == "--beta"    ? &Settings.Beta
                                            : Option == "--x1"      ? &Settings.X1
                                            : Option == "--x2"      ? &Settings.X2
                                            : Option == "--y1"      ? &Settings.Y1
                                            : Option == "--patch"   ? &Settings.Patch
                                            : Option == "--palette" ? &Settings.Palette
                                            : Option == "--from"    ? &Settings.From
                                            : Option == "-o"        ? &Settings.Output
                                            : Option == "--link"    ? &Settings.Link
                                            : Option == "--probe"   ? &Settings.Probe
                                            : Option == "--report"  ? &Settings.Report
                                                                    : nullptr;
        if (!Value)
            return UsageError("unknown option '" + Option + "'");
        // The next word is taken as it stands, even when it begins with a dash; that is how --x1
        // -300 and -o - are read.
        if (I + 1 >= argc)
            return UsageError("option '" + Option + "' needs a value");
        // The test is whether a value is present, not whether it is empty, so an empty text given
        // once also makes a second one a repeat.
        if (*Value)
            return UsageError("option '" + Option + "' is given twice");
        *Value = argv[++I];
    }
    // Used for checking only: the numbers parsed into it are dropped, and Run parses the accepted
    // text again.
    TPatchPoint Point;
    for (const auto& [Name, Given] : {std::pair{"--probe", &Settings.Probe}, std::pair{"--report", &Settings.Report}})
        if (*Given && !PatchPointOf(**Given, Point))
            return UsageError(std::string(Name) + " '" + **Given
                              + "' is not U,V: two numbers from 0 to 1, such as 0.5,0.25");
    // This has to stay above the default for Output. Once the default is filled in, Output holds a
    // value and --report would be refused even without -o.
    if (Settings.Report && (Settings.Output || Settings.Link))
        return UsageError("--report prints the probe's numbers; it writes no picture and makes no link");
    if (!Settings.Output)
        Settings.Output = "kivotel.png";
    // A lone dash has no ending to judge; it stands for standard output.
    if (*Settings.Output != "-" && FigureFormat(*Settings.Output) == TFigureFormat::Unknown)
        return UsageError("the output file must end in .png, .ppm, .bmp, .svg or .pdf");
    if (Settings.Palette && !PaletteNamed(*Settings.Palette))
        return UsageError("unknown palette '" + *Settings.Palette + "': it is default or safe");
    // Hidden, like Surface, Width and Height below, only receives the result of a check. Run
    // repeats the lookup into the figure itself.
    THiddenLines Hidden;
    if (Settings.Hidden && !HiddenLinesNamed(*Settings.Hidden, Hidden))
        return UsageError("unknown --hidden '" + *Settings.Hidden + "': it is show, dim or remove");
    TSurfaceFill Surface;
    if (Settings.Surface && !SurfaceFillNamed(*Settings.Surface, Surface))
        return UsageError("unknown --surface '" + *Settings.Surface
                           + "': it is none, shaded, gaussian or mean");
    std::int32_t Width, Height;
    if (Settings.Size && !SizeOf(*Settings.Size, Width, Height))
        return UsageError("--size '" + *Settings.Size + "' is not WxH, whole pixels from 1 to 4096 each");
    // The options -o, --link and --report are left out of this list, since they choose what is
    // done with the figure and not what it shows.
    if (Settings.From && (Settings.Alfa || Settings.Beta || Settings.X1 || Settings.X2 || Settings.Y1
                          || Settings.Patch || Settings.Palette || Settings.Hidden || Settings.Surface
                          || Settings.Size || Settings.Smooth || Settings.Twists || Settings.ControlNet
                          || Settings.Probe || Settings.Labels
                          || Settings.VectorLabels || Settings.Axes))
        return UsageError("--from draws the figure the file describes; it takes no other drawing option");
    // From here on Output holds a value, and the names, the size and the probe points have been
    // accepted, so Run can use them without testing again. The five view numbers are still
    // unchecked text; ViewOf converts them and may throw.
    return -1;
}

// The settings' numbers, through the same conversion as the panel's fields.
// The world window they give is the one the start-up picture shows; a
// picture of another size shows the whole of it, as the viewer's does.
TViewSettings ViewOf(const TSettings& Settings, std::int32_t Width, std::int32_t Height)
{
    // Works on a copy, so the start-up view itself stays unchanged and supplies each number that
    // was not given.
    TViewSettings View = Startup::View;
    const auto Read = [](const std::optional<std::string>& Text, double& Value) {
        if (Text)
            Value = TextToFloat(*Text);
    };
    Read(Settings.X1, View.X1);
    Read(Settings.X2, View.X2);
    Read(Settings.Y1, View.Y1);
    Read(Settings.Alfa, View.Alfa);
    Read(Settings.Beta, View.Beta);
    TWindowChoice Shown;
    // The edges read above belong to a picture of the start-up size, so that size goes in with
    // them, and the fit is made for the size asked for. When no fit is found, the edges stay as
    // they were read.
    if (FitWindow({View.X1, View.X2, View.Y1, Startup::Width, Startup::Height}, Width, Height, Shown)) {
        View.X1 = Shown.X1;
        View.X2 = Shown.X2;
        View.Y1 = Shown.Y1;
    }
    return View;
}

const char* const StandardInput = "standard input";

// The bytes of standard input, for a file named "-", up to Limit; raises as
// the file's own reader would, naming standard input.
template <typename TError>
std::string StandardInputBytes(std::uintmax_t Limit, const std::string& TooLarge)
{
    TFileBytes In = ReadDescriptorBytes(STDIN_FILENO, Limit);
    // This case is taken first because its wording comes from the caller, which knows what kind of
    // file is expected and how large it may be. The other problems share one message.
    if (In.Problem == TFileProblem::TooLarge)
        throw TError(std::string(StandardInput) + ": " + TooLarge);
    if (In.Problem != TFileProblem::None)
        throw TError(std::string(StandardInput) + ": cannot read: " + FileProblemText(In));
    // Bytes is a member of In, so a plain return would copy it, and that may be as much as Limit
    // bytes.
    return std::move(In.Bytes);
}

// A dash takes the bytes from standard input and gives the parser that name in place of a file's.
// The error type passed along is one that Run's first try reports with status 1.
TFigure ReadFigure(const std::string& FileName)
{
    if (FileName != "-")
        return ReadFigureFile(FileName);
    return ParseFigureFile(StandardInputBytes<EFigureError>(FigureFileLimit, "larger than 64 MiB, too large for a figure"),
                           StandardInput);
}

// The counterpart of ReadFigure for a patch, with the patch file's own limit and error type.
TPatchDocument ReadPatch(const std::string& FileName)
{
    if (FileName != "-")
        return ReadPatchFile(FileName);
    return ParsePatch(StandardInputBytes<EPatchFileError>(PatchFileLimit, "larger than 1 MiB, too large for a patch file"),
                      StandardInput);
}

// A file as the messages name it: quoted, or the standard stream that "-"
// stands for.
std::string Named(const std::string& FileName, const char* Stream)
{
    // The quotes keep a file that happens to be called standard input apart from the stream
    // itself.
    return FileName == "-" ? Stream : "'" + PlainText(FileName) + "'";
}

// Returns status 1 so that a handler can report and leave in one statement; What completes the
// sentence, as in "read 'a.svg'".
int NotEnoughMemory(const std::string& What)
{
    std::fprintf(stderr, "kivotel-render: not enough memory to %s\n", What.c_str());
    return 1;
}

// Goes through options, figure and view, and then produces one result: the report, the link or the
// picture, tested in that order. The two try blocks turn failures into a message and status 1; a
// memory shortage outside them passes on to main.
int Run(int argc, char* argv[])
{
    TSettings Settings;
    const int Status = ReadOptions(argc, argv, Settings);
    if (Status >= 0)
        return Status;

    // What is drawn is read in full before anything is drawn or written.
    TFigure Figure;
    std::string Reading = "the options"; // what is being read, for a message
    try {
        if (Settings.From) {
            // Set before the read starts, so that a memory shortage during it is reported with the
            // right input's name.
            Reading = Named(*Settings.From, StandardInput);
            Figure = ReadFigure(*Settings.From);
        } else {
            // The standard patch goes in first, and a patch file then replaces the whole document,
            // not just parts of it.
            Figure.Patch = {StandardPatch, {}};
            if (Settings.Patch) {
                Reading = Named(*Settings.Patch, StandardInput);
                Figure.Patch = ReadPatch(*Settings.Patch);
            }
            if (Settings.Palette)
                Figure.Palette = *Settings.Palette;
            // The answer is ignored here and for the surface, the size and the probe below,
            // because ReadOptions has already accepted the same text. Without the option the
            // figure keeps its own default.
            if (Settings.Hidden)
                HiddenLinesNamed(*Settings.Hidden, Figure.Look.Hidden);
            if (Settings.Surface)
                SurfaceFillNamed(*Settings.Surface, Figure.Look.Surface);
            if (Settings.Size)
                SizeOf(*Settings.Size, Figure.Width, Figure.Height);
            Figure.Look.Smooth = Settings.Smooth;
            Figure.Look.Overlays.Twists = Settings.Twists;
            Figure.Look.Overlays.ControlNet = Settings.ControlNet;
            if (Settings.Probe) {
                Figure.Look.Overlays.Probe = true;
                PatchPointOf(*Settings.Probe, Figure.Look.Overlays.ProbeAt);
            }
            // The vectors' names come with the corners' names, so --vector-labels alone sets both
            // flags, while --labels sets only this one.
            Figure.Look.Overlays.Labels = Settings.Labels || Settings.VectorLabels;
            Figure.Look.Overlays.VectorLabels = Settings.VectorLabels;
            Figure.Look.Overlays.Axes = Settings.Axes;
        }
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory("read " + Reading);
    } catch (const std::runtime_error& Error) { // EPatchFileError, EFigureError
        // The view's numbers are not converted in this try, so the errors expected here come from
        // the readers and their messages are printed as they are.
        std::fprintf(stderr, "kivotel-render: %s\n", Error.what());
        return 1;
    }

    try {
        // A figure from a file brings its own view. Otherwise the size must already be in Figure,
        // because ViewOf fits the window to it. This also runs before a report, so --report
        // 0.5,0.5 --alfa abc ends with an error although the report uses no angle.
        if (!Settings.From)
            Figure.View = ViewOf(Settings, Figure.Width, Figure.Height);
        if (Settings.Report) {
            TPatchPoint At;
            PatchPointOf(*Settings.Report, At);
            const std::string Text = ProbeJson(ProbeOf(Figure.Patch.Patch, At.U, At.V));
            std::fwrite(Text.data(), 1, Text.size(), stdout);
            // The text may still sit in the stream's buffer, so a failed write, such as to a full
            // disk, may show only at this flush.
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (Settings.Link) {
            std::printf("%s\n", FigureLink::LinkOf(*Settings.Link, Figure).c_str());
            return 0;
        }
        WriteFigureFile(*Settings.Output, Figure);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(Settings.Link ? "make the link"
                                             : "draw the figure into " + Named(*Settings.Output, "standard output"));
    } catch (const EFigureError& Error) {
        std::fprintf(stderr, "kivotel-render: %s\n", Error.what());
        return 1;
    } catch (const std::exception& Error) { // a fault, or a number that is none, as typed
        // This handler has to stay last: bad_alloc and EFigureError are standard exceptions too,
        // and would otherwise be caught here and lose their own messages.
        std::fprintf(stderr, "kivotel-render: %s\n", PlainText(ErrorText(Error.what())).c_str());
        return 1;
    }
    return 0;
}

} // namespace

// Running out of memory anywhere is a message and status 1, never an abort.
int main(int argc, char* argv[])
{
    try {
        // Run reports shortages met while reading or drawing. What arrives here arose elsewhere,
        // for example while the options' texts were stored or inside one of Run's own handlers, so
        // the message names no file.
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory("run");
    }
}

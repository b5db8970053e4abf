/*
 * Turns a figure into its JSON description and back, and moves figures to and from a drawing
 * scene. Writing first checks that the values could be read back, then lays out the text, trying
 * the smallest layout when it is too long. Reading fills a default-built figure while checking
 * each value, and returns it only when everything has passed. Both directions share the key tables
 * below, so a key changed on one side has to be matched on the other.
 */
#include "core/files/Figure.h"

#include "core/drawing/Palette.h"
#include "core/files/PatchJson.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace PatchJson;

namespace {

// The view's numbers by their keys, in the order the description writes them.
struct TViewKey {
    const char* Name;
    double TViewSettings::*Member;
};
// CheckWritable, operator==, LaidOut and ParseFigure all loop over this table, so a number added
// here is checked, compared, written and then required when reading.
constexpr TViewKey ViewKeys[] = {{"alfa", &TViewSettings::Alfa},
                                 {"beta", &TViewSettings::Beta},
                                 {"x1", &TViewSettings::X1},
                                 {"x2", &TViewSettings::X2},
                                 {"y1", &TViewSettings::Y1}};

struct TKeyName {
    const char* Name;
};
// Every top-level key that ParseFigure accepts has to stand here, the overlay keys included, or
// OnlyKnownKeys refuses a text that LaidOut wrote with it.
constexpr TKeyName TopKeys[] = {{"kivotel"}, {"version"}, {"view"},        {"palette"},       {"hidden"},
                                {"surface"}, {"smooth"},  {"twists"},      {"control_net"},   {"labels"},
                                {"vector_labels"}, {"axes"}, {"size"},     {"probe"},         {"patch"}};

// The overlays a description carries as true or false, by their keys,
// each written only when on.
struct TOverlayKey {
    const char* Name;
    bool TOverlays::*Member;
};
// An overlay added here also needs its name in TopKeys. The probe is handled apart because it
// carries two numbers, not a boolean.
constexpr TOverlayKey OverlayKeys[] = {{"twists", &TOverlays::Twists},
                                       {"control_net", &TOverlays::ControlNet},
                                       {"labels", &TOverlays::Labels},
                                       {"vector_labels", &TOverlays::VectorLabels},
                                       {"axes", &TOverlays::Axes}};

bool SizeAllowed(std::int32_t Width, std::int32_t Height)
{
    return Width >= 1 && Height >= 1 && Width <= FigureSizeLimit && Height <= FigureSizeLimit;
}

// A parameter of the probe: a number from 0 to 1.
bool ProbeParameter(double t)
{
    // NaN fails both comparisons and an infinity one of them, so neither counts as a parameter.
    return t >= 0 && t <= 1;
}

// Compares representations, not values: 0.0 and -0.0 differ here, while a NaN equals another with
// the same bits, the opposite of what == says in both cases.
bool SameBits(double A, double B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// A figure whose description could not be read back: a number that is not
// finite, or a palette without a name.
void CheckWritable(const TFigure& Figure)
{
    for (const TViewKey& Key : ViewKeys)
        if (!std::isfinite(Figure.View.*Key.Member))
            throw EFigureError(std::string("cannot describe the figure: view.") + Key.Name
                               + " is not a finite number");
    for (const auto& Row : Figure.Patch.Patch.Table)
        for (const TPoint3D& P : Row)
            if (!std::isfinite(P.x) || !std::isfinite(P.y) || !std::isfinite(P.z))
                throw EFigureError("cannot describe the figure: a vector of the patch is not finite");
    if (!PaletteNamed(Figure.Palette))
        throw EFigureError("cannot describe the figure: unknown palette " + StringText(Figure.Palette, true));
    if (!SizeAllowed(Figure.Width, Figure.Height))
        throw EFigureError("cannot describe the figure: its size is not 1 to 4096 pixels each way");
    const TOverlays& Overlays = Figure.Look.Overlays;
    // The parameters are tested only when the probe is shown, because LaidOut leaves them out
    // otherwise.
    if (Overlays.Probe && !(ProbeParameter(Overlays.ProbeAt.U) && ProbeParameter(Overlays.ProbeAt.V)))
        throw EFigureError("cannot describe the figure: the probe's u and v are not each 0 to 1");
}

} // namespace

bool operator==(const TFigure& A, const TFigure& B)
{
    for (const TViewKey& Key : ViewKeys)
        if (!SameBits(A.View.*Key.Member, B.View.*Key.Member))
            return false;
    return A.Patch.Patch == B.Patch.Patch && A.Patch.Title == B.Patch.Title && A.Palette == B.Palette
           && A.Look == B.Look && A.Width == B.Width && A.Height == B.Height;
}

namespace {

// The description in Layout, however long.
std::string LaidOut(const TFigure& Figure, TFigureLayout Layout)
{
    const bool OneLine = Layout == TFigureLayout::AsciiLine || Layout == TFigureLayout::Line;
    const bool Ascii = Layout == TFigureLayout::AsciiLines || Layout == TFigureLayout::AsciiLine;
    // Each entry is Open, key, value, comma, Next. In the layouts with lines, Open breaks and
    // indents and Next is empty; on one line Open is empty and Next is the space after the comma,
    // as in {"kivotel": "figure", "version": 1, "view": {.
    const std::string Open = OneLine ? "" : "\n  ";
    const std::string Next = OneLine ? " " : "";
    std::string Text = "{" + Open + "\"kivotel\": \"figure\"," + Next + Open + "\"version\": 1," + Next;
    Text += Open + "\"view\": {";
    for (std::size_t K = 0; K < std::size(ViewKeys); ++K)
        Text += std::string(K == 0 ? "" : ", ") + "\"" + ViewKeys[K].Name
                + "\": " + NumberText(Figure.View.*ViewKeys[K].Member);
    Text += "}," + Next;
    Text += Open + "\"palette\": " + StringText(Figure.Palette, Ascii) + "," + Next;
    // Supplies the defaults to compare with. ParseFigure starts from the same default-built
    // TFigure, so a key left out here reads back as it was; changing a default also changes the
    // meaning of texts already written without that key.
    const TFigure Classic;
    if (Figure.Look.Hidden != Classic.Look.Hidden)
        Text += Open + "\"hidden\": \"" + HiddenLinesName(Figure.Look.Hidden) + "\"," + Next;
    if (Figure.Look.Surface != Classic.Look.Surface)
        Text += Open + "\"surface\": \"" + SurfaceFillName(Figure.Look.Surface) + "\"," + Next;
    if (Figure.Look.Smooth != Classic.Look.Smooth)
        Text += Open + "\"smooth\": " + (Figure.Look.Smooth ? "true" : "false") + "," + Next;
    for (const TOverlayKey& Key : OverlayKeys)
        if (Figure.Look.Overlays.*Key.Member != Classic.Look.Overlays.*Key.Member)
            Text += Open + "\"" + Key.Name + "\": " + (Figure.Look.Overlays.*Key.Member ? "true" : "false") + ","
                    + Next;
    // Both numbers are written even if only one differs from its default, since the reader takes
    // nothing but a pair.
    if (Figure.Width != Classic.Width || Figure.Height != Classic.Height)
        Text += Open + "\"size\": [" + std::to_string(Figure.Width) + ", " + std::to_string(Figure.Height) + "],"
                + Next;
    // The position of a hidden probe is not kept in the text.
    if (Figure.Look.Overlays.Probe)
        Text += Open + "\"probe\": [" + NumberText(Figure.Look.Overlays.ProbeAt.U) + ", "
                + NumberText(Figure.Look.Overlays.ProbeAt.V) + "]," + Next;
    // The patch comes last and is always written, so every entry before it can end with a comma
    // without knowing whether another follows.
    Text += Open + "\"patch\": " + PatchText(Figure.Patch, {OneLine, Ascii, OneLine ? "" : "  "});
    Text += OneLine ? "}" : "\n}\n";
    return Text;
}

} // namespace

std::string FigureText(const TFigure& Figure, TFigureLayout Layout)
{
    CheckWritable(Figure);
    std::string Text = LaidOut(Figure, Layout);
    // A text of exactly the limit is allowed. When Line was asked for, a retry would only build
    // the same text again, so it goes straight to the error.
    if (Text.size() > FigureTextLimit && Layout != TFigureLayout::Line)
        Text = LaidOut(Figure, TFigureLayout::Line);
    if (Text.size() > FigureTextLimit)
        throw EFigureError("cannot describe the figure: its description would be larger than 4 MiB");
    return Text;
}

TFigure ParseFigure(const std::string& Text, const std::string& Name)
{
    try {
        if (Text.size() > FigureTextLimit)
            Fail(Name, "larger than 4 MiB, too large for a figure description");
        if (Text.empty())
            Fail(Name, "the figure description is empty");
        const json Root = ParseText(Text, Name, "a figure description");
        if (!Root.is_object())
            Fail(Name, "expected a JSON object at the top level; not a Kivotel figure description");
        // The header is checked before the key names, so a document of another kind is reported as
        // such and not by an unknown key.
        CheckHeader(Root, "figure", "", Name, "; not a Kivotel figure description");
        OnlyKnownKeys(Root, TopKeys, "", Name);

        TFigure Figure;
        const json& View = Member(Root, "view", "", Name);
        if (!View.is_object())
            Fail(Name, "view: expected an object");
        OnlyKnownKeys(View, ViewKeys, "view", Name);
        for (const TViewKey& Key : ViewKeys)
            Figure.View.*Key.Member = RealOf(Member(View, Key.Name, "view", Name),
                                             std::string("view.") + Key.Name, Name, "expected a number");

        const json& Palette = Member(Root, "palette", "", Name);
        // The type test has to come first: get<std::string> on another type throws the JSON
        // library's own exception, which the catch below does not handle. The typed reads further
        // down keep the same order.
        if (!Palette.is_string() || !PaletteNamed(Palette.get<std::string>()))
            Fail(Name, "palette: expected \"default\" or \"safe\"");
        Figure.Palette = Palette.get<std::string>();

        if (Root.contains("hidden")) {
            const json& Hidden = Root["hidden"];
            // HiddenLinesNamed both tests the name and stores the setting it stands for in Figure;
            // SurfaceFillNamed below works likewise.
            if (!Hidden.is_string() || !HiddenLinesNamed(Hidden.get<std::string>(), Figure.Look.Hidden))
                Fail(Name, "hidden: expected \"show\", \"dim\" or \"remove\"");
        }
        if (Root.contains("surface")) {
            const json& Surface = Root["surface"];
            if (!Surface.is_string() || !SurfaceFillNamed(Surface.get<std::string>(), Figure.Look.Surface))
                Fail(Name, "surface: expected \"none\", \"shaded\", \"gaussian\" or \"mean\"");
        }
        if (Root.contains("smooth")) {
            const json& Smooth = Root["smooth"];
            if (!Smooth.is_boolean())
                Fail(Name, "smooth: expected true or false");
            Figure.Look.Smooth = Smooth.get<bool>();
        }
        for (const TOverlayKey& Key : OverlayKeys)
            if (Root.contains(Key.Name)) {
                const json& Shown = Root[Key.Name];
                if (!Shown.is_boolean())
                    Fail(Name, std::string(Key.Name) + ": expected true or false");
                Figure.Look.Overlays.*Key.Member = Shown.get<bool>();
            }
        if (Root.contains("size")) {
            const json& Size = Root["size"];
            const auto Whole = [](const json& N) {
                // The range is tested at 64 bits before the cast to 32 below: 4294967297 cast
                // first would become 1 and pass. A number written as 500.0 is not an integer to
                // the library and is refused.
                return N.is_number_integer() && N.get<std::int64_t>() >= 1 && N.get<std::int64_t>() <= FigureSizeLimit;
            };
            if (!Size.is_array() || Size.size() != 2 || !Whole(Size[0]) || !Whole(Size[1]))
                Fail(Name, "size: expected [width, height], whole pixels from 1 to 4096");
            Figure.Width = std::int32_t(Size[0].get<std::int64_t>());
            Figure.Height = std::int32_t(Size[1].get<std::int64_t>());
        }

        if (Root.contains("probe")) {
            const json& Probe = Root["probe"];
            const auto Parameter = [](const json& N) {
                return N.is_number() && ProbeParameter(N.get<double>());
            };
            if (!Probe.is_array() || Probe.size() != 2 || !Parameter(Probe[0]) || !Parameter(Probe[1]))
                Fail(Name, "probe: expected [u, v], numbers from 0 to 1");
            // The key's presence is what shows the probe; there is no separate boolean for it.
            Figure.Look.Overlays.Probe = true;
            Figure.Look.Overlays.ProbeAt = {Probe[0].get<double>(), Probe[1].get<double>()};
        }

        Figure.Patch = DocumentOf(Member(Root, "patch", "", Name), Name, "patch");
        // Written in the smallest layout, a figure takes at most a few
        // kilobytes more than any text that describes it (spaces after
        // the colons and commas, a number such as 1e5 written as 100000):
        // only a text beyond half the limit may not fit again.
        if (Text.size() > FigureTextLimit / 2 && LaidOut(Figure, TFigureLayout::Line).size() > FigureTextLimit)
            Fail(Name, "larger than 4 MiB as Kivotel writes it, too large for a figure description");
        return Figure;
    } catch (const EPatchFileError& Error) {
        // An EPatchFileError raised anywhere in the block is passed on as EFigureError with its
        // message unchanged, so callers need not know the patch reader's exception type.
        throw EFigureError(Error.what());
    }
}

void DrawFigure(TScene& Scene, const TFigure& Figure)
{
    // Looked up before Scene is touched, so an unknown palette leaves the scene as it was.
    const TPalette* const Palette = PaletteNamed(Figure.Palette);
    if (!Palette)
        throw EFigureError("unknown palette " + StringText(Figure.Palette, true));
    // The palette, look and pen must be in place before DrawView draws with them. The pen takes
    // the start-up value because a figure records no pen width.
    Scene.Palette = *Palette;
    Scene.Look = Figure.Look;
    Scene.View.PenWidth = Startup::PenWidth;
    DrawView(Scene, Figure.View, Figure.Patch.Patch);
}

void DrawFigure(TDrawTarget& Target, const TFigure& Figure)
{
    const auto Scene = std::make_unique<TScene>(Target); // large: not on the stack
    DrawFigure(*Scene, Figure);
}

TFigure SceneFigure(const TScene& Scene, const std::string& Title)
{
    TFigure Figure;
    // The values go in by position, so their order must match TViewSettings' members. The angles
    // come from the scene itself, the window's bounds from its view.
    Figure.View = {Scene.Alfa, Scene.Beta, Scene.View.X1, Scene.View.X2, Scene.View.Y1};
    Figure.Patch = {Scene.Coefficients(), Title};
    Figure.Palette = PaletteName(Scene.Palette);
    Figure.Look = Scene.Look;
    Figure.Width = Scene.View.Target.Width();
    Figure.Height = Scene.View.Target.Height();
    return Figure;
}

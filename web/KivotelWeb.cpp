// The web page's binding to the model: each of the page's events becomes one
// of the session's or the hand control's calls, and the page shows what they
// say: the raster as RGBA bytes for the canvas, the boxes' and fields' texts
// (typed into the session's edit buffers, as the desktop's are),
// the patch's vectors and history. Every fault and every error comes back as
// a message (plain text, which the page shows as text); no exception leaves
// here.
#include "core/arithmetic/ErrorText.h"
#include "core/files/Figure.h"
#include "core/files/FigureLink.h"
#include "core/arithmetic/FixedText.h"
#include "core/drawing/Picture.h"
#include "core/drawing/RasterRgba.h"
#include "core/files/PatchFile.h"
#include "core/arithmetic/TextToFloat.h"
#include "core/geometry/BezierNet.h"
#include "core/geometry/HermitePlot.h"
#include "core/geometry/Probe.h"
#include "core/files/ProbeJson.h"
#include "model/ControlPointNames.h"
#include "model/DownloadName.h"
#include "model/HandControl.h"
#include "model/FigureShown.h"
#include "model/ProbeTexts.h"
#include "model/Session.h"
#include "model/TouchGesture.h"
#include "formats/FigureFormat.h"
#include "formats/PdfFigure.h"
#include "formats/PdfInfo.h"
#include "formats/PngFigure.h"
#include "formats/SvgFigure.h"
#include "formats/SvgMetadata.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What changed since the page last asked, as bits.
enum TChange {
    PictureBit = 1, AnglesBit = 2, WindowBit = 4, PatchBit = 8, PatchStateBit = 16, PaletteBit = 32, LookBit = 64
};

TCoordinate CoordinateOf(int U, int V, int Role, int Axis)
{
    return {{U != 0, V != 0}, TRole(Role), Axis};
}

class TWebPage : public TSessionObserver {
public:
    TWebPage() : Rgba(std::size_t(Startup::Width) * Startup::Height * 4), Hand(Session), Touch(Session, Hand)
    {
        Session.Watch(*this);
        Show();
    }
    ~TWebPage() override { Session.Unwatch(*this); }

    void PictureChanged() override
    {
        Changes |= PictureBit;
        Changed.Add(Session.TakeChanged());
    }
    void AnglesChanged() override { Changes |= AnglesBit; }
    void WorldWindowChanged() override { Changes |= WindowBit; }
    void PatchChanged() override { Changes |= PatchBit; }
    void PatchStateChanged() override { Changes |= PatchStateBit; }
    void PaletteChanged() override { Changes |= PaletteBit; }
    void LookChanged() override { Changes |= LookBit; }
    void PictureResized() override { Changes |= PictureBit; }

    // The part of the picture whose RGBA bytes changed at the last
    // takeChanges: [column, row, width, height], for the canvas to put.
    struct TPart {
        int Column = 0, Row = 0, Width = 0, Height = 0;
    };
    TPart ShownPart() const { return Part; }

    // ---- The picture ----
    int Width() const { return Shown().Width(); }
    int Height() const { return Shown().Height(); }
    // Where the RGBA bytes of the picture start in the module's memory.
    std::uintptr_t Pixels() const { return reinterpret_cast<std::uintptr_t>(Rgba.data()); }
    // What changed since the last call, the RGBA bytes brought up to date.
    int TakeChanges()
    {
        if (Changes & PictureBit)
            Show();
        const int Result = Changes;
        Changes = 0;
        return Result;
    }
    std::string Error() const { return LastError; }

    // ---- The panel ----
    // The angle boxes (0 horizontal, 1 vertical): a typed text draws at
    // once, as a step does; leaving a box limits its angle.
    std::string AngleText(int Angle) const { return Session.AngleBox(TAngle(Angle)).Text(); }
    int AngleMin(int Angle) const { return Session.AngleBox(TAngle(Angle)).Min(); }
    int AngleMax(int Angle) const { return Session.AngleBox(TAngle(Angle)).Max(); }
    std::string TypeAngle(int Angle, const std::string& Text)
    {
        return Guarded([&] { Session.TypeAngle(TAngle(Angle), Text); });
    }
    std::string StepAngle(int Angle, int Steps) { return Guarded([&] { Session.StepAngle(TAngle(Angle), Steps); }); }
    std::string LeaveAngle(int Angle) { return Guarded([&] { Session.LeaveAngle(TAngle(Angle)); }); }
    // Whether an angle box's key filter lets a typed character (a UTF-16
    // code unit) through, with the page's decimal point.
    bool AcceptsCharacter(int Angle, int Code) const
    {
        return Session.AngleBox(TAngle(Angle)).Accepts(char16_t(Code), u'.');
    }
    // The world-window fields (0 left, 1 right, 2 bottom, 3 the derived
    // top): a typed text is taken when a field is left, or on Start.
    std::string FieldText(int Field) const { return Session.Field(TField(Field)).Text(); }
    void TypeField(int Field, const std::string& Text) { Session.TypeField(TField(Field), Text); }
    std::string LeaveField() { return Guarded([&] { Session.LeaveField(); }); }
    std::string Start() { return Guarded([&] { Session.Start(); }); }
    bool HasDrawn() const { return Session.HasDrawn(); }

    // ---- The palette, by its name: "default" or "safe" ----
    std::string PaletteName() const { return ::PaletteName(Session.Palette()); }
    std::string UsePalette(const std::string& Name)
    {
        return Guarded([&] {
            if (const TPalette* Palette = PaletteNamed(Name))
                Session.UsePalette(*Palette);
        });
    }

    // ---- By hand, on the canvas (raster positions) ----
    bool Press(int X, int Y, int Button, bool Shift, bool Control)
    {
        bool Began = false;
        if (Touch.Phase() != TTouchGesture::TPhase::None)
            return false; // the fingers have the picture
        LastError = Guarded([&] { Began = Hand.Press(X, Y, TMouseButton(Button), {Shift, Control}); });
        return Began;
    }
    std::string Move(int X, int Y, bool Shift, bool Control)
    {
        return Guarded([&] {
            if (Hand.Move(X, Y, {Shift, Control}))
                Hand.Follow();
        });
    }
    std::string Release(int X, int Y)
    {
        const std::string Error = Guarded([&] { Hand.Release(X, Y); });
        AtRest();
        return Error;
    }
    bool Key(int Key, bool Shift, bool Control)
    {
        bool Used = false;
        LastError = Guarded([&] {
            if (TKey(Key) == TKey::Escape && Touch.Active()) {
                Touch.Cancel();
                AtRest();
                Used = true;
            } else {
                const bool Dragged = Hand.Dragging() != TDrag::None;
                Used = Hand.Key(TKey(Key), {Shift, Control});
                if (Dragged && Hand.Dragging() == TDrag::None)
                    AtRest();
            }
        });
        return Used;
    }

    // ---- Touch on the canvas (raster positions, fingers by the browser's
    // pointer ids) ----
    // Whether the picture takes the finger.
    bool TouchDown(int Finger, double X, double Y)
    {
        bool Taken = false;
        LastError = Guarded([&] { Taken = Touch.Down(Finger, X, Y); });
        return Taken;
    }
    // Moves are coalesced as the mouse's: TouchMove notes, TouchFollow draws.
    bool TouchMove(int Finger, double X, double Y)
    {
        bool Due = false;
        LastError = Guarded([&] { Due = Touch.Move(Finger, X, Y); });
        return Due;
    }
    std::string TouchFollow() { return Guarded([&] { Touch.Follow(); }); }
    std::string TouchUp(int Finger, double X, double Y)
    {
        const bool Was = Touch.Active();
        const std::string Error = Guarded([&] { Touch.Up(Finger, X, Y); });
        if (Was && !Touch.Active())
            AtRest();
        return Error;
    }
    // The Cancel button: the touch gesture, or a mouse drag, put back as at
    // its start.
    std::string CancelDrag()
    {
        const std::string Error = Guarded([&] {
            if (Touch.Active())
                Touch.Cancel();
            else if (Hand.Dragging() != TDrag::None)
                Hand.Cancel();
        });
        AtRest();
        return Error;
    }
    // Whether a touch gesture is under way that Cancel would put back.
    bool GestureActive() const { return Touch.Active(); }
    std::string Wheel(double X, double Y, int Notches) { return Guarded([&] { Hand.Wheel(X, Y, Notches); }); }
    int Dragging() const { return int(Hand.Dragging()); }
    // The name of the handle within reach of a raster position, or "".
    std::string HandleAt(int X, int Y) const
    {
        try {
            const auto Handle = Hand.HandleAt(X, Y);
            return Handle ? THandControl::HandleName(*Handle) : std::string();
        } catch (const std::exception&) {
            return {};
        }
    }

    // ---- The patch in use ----
    std::string Value(int U, int V, int Role, int Axis) const
    {
        return ShortestText(Session.Patch().Value(CoordinateOf(U, V, Role, Axis)));
    }
    std::string SetValue(int U, int V, int Role, int Axis, const std::string& Text)
    {
        return Guarded([&] { Session.SetCoordinate(CoordinateOf(U, V, Role, Axis), TextToFloat(Text)); });
    }
    // Up or Down (Steps 1 or -1, Continuing for a held key's repeats) or
    // the wheel's notches on a field whose text is Text: the number typed
    // there, stepped.
    std::string StepValue(int U, int V, int Role, int Axis, const std::string& Text, int Steps, bool Continuing)
    {
        return Guarded([&] {
            Session.SetCoordinate(CoordinateOf(U, V, Role, Axis), SteppedCoordinate(TextToFloat(Text), Steps),
                                  Continuing);
        });
    }
    // The Bezier form (core/geometry/BezierNet.h): the control points'
    // coordinates, 48 texts, that of Points[a][b]'s axis at (a * 4 + b) * 3
    // + axis; none (an empty array) where the net lies beyond a 64-bit
    // real's range, as the desktop's editor leaves its fields empty.
    emscripten::val ControlValues() const
    {
        emscripten::val Texts = emscripten::val::array();
        try {
            const TBezierNet Net = BezierNetOf(Session.Patch().Patch());
            for (const auto& Row : Net.Points)
                for (const TPoint3D& Point : Row)
                    for (const double Coordinate : {Point.x, Point.y, Point.z})
                        Texts.call<void>("push", ShortestText(Coordinate));
        } catch (const EFloatError&) {
            return emscripten::val::array();
        }
        return Texts;
    }
    // A control point's coordinate typed (the session refuses it as it
    // refuses a vector's), or stepped as a vector's is.
    std::string SetControlValue(int A, int B, int Axis, const std::string& Text)
    {
        return Guarded([&] { Session.SetControlCoordinate(A, B, Axis, TextToFloat(Text)); });
    }
    std::string StepControlValue(int A, int B, int Axis, const std::string& Text, int Steps, bool Continuing)
    {
        return Guarded([&] {
            Session.SetControlCoordinate(A, B, Axis, SteppedCoordinate(TextToFloat(Text), Steps), Continuing);
        });
    }
    // The control point in the row of a corner's vector (ControlPointOf),
    // as a * 4 + b, and its names (model/ControlPointNames.h).
    int ControlPlace(int U, int V, int Role) const
    {
        const TNetPlace At = ControlPointOf({U != 0, V != 0}, TRole(Role));
        return At.a * 4 + At.b;
    }
    std::string ControlLabel(int U, int V, int Role) const
    {
        const TNetPlace At = ControlPointOf({U != 0, V != 0}, TRole(Role));
        return ControlPointLabel(At.a, At.b);
    }
    std::string ControlTitle(int U, int V, int Role) const
    {
        return ControlPointTitle({U != 0, V != 0}, TRole(Role));
    }
    std::string Undo() { return Guarded([&] { Session.Undo(); }); }
    std::string Redo() { return Guarded([&] { Session.Redo(); }); }
    bool CanUndo() const { return Session.Patch().Steps().CanUndo(); }
    bool CanRedo() const { return Session.Patch().Steps().CanRedo(); }
    std::string UndoText() const { return Session.Patch().Steps().UndoText(); }
    std::string RedoText() const { return Session.Patch().Steps().RedoText(); }
    std::string StandardPatch()
    {
        return Guarded([&] {
            if (MayReplacePatch())
                Session.UseStandardPatch();
        });
    }
    // The page's question before the patch in use, with unsaved changes, is
    // replaced (by Open Patch, Standard Patch or a link): a function of the
    // patch's name answering true to go on.
    void SetAsk(emscripten::val Function) { Ask = std::move(Function); }
    // A file offered for download, named after the patch: "folded.png".
    std::string FileName(const std::string& Extension) const { return DownloadName(PatchName(), Extension); }
    std::string PatchName() const { return Session.Patch().DisplayName(); }
    bool Modified() const { return Session.Patch().IsModified(); }
    // A patch file's text, read from the computer under its name.
    std::string OpenPatch(const std::string& Name, const std::string& Text)
    {
        return Guarded(
            [&] {
                if (Text.size() > PatchFileLimit)
                    throw EPatchFileError(Name + ": larger than 1 MiB, too large for a patch file");
                const TPatchDocument Document = ParsePatch(Text, Name);
                Session.CheckPatch(Document.Patch, Name); // refused before the question
                if (MayReplacePatch())
                    Session.OpenPatch(Document, Name);
            },
            "open '" + PlainText(Name) + "'");
    }
    // The patch in use as a patch file's text.
    std::string PatchFileText()
    {
        std::string Text;
        LastError = Guarded([&] { Text = PatchText(Session.Patch().Contents()); });
        return Text;
    }

    // ---- The look ----
    // Hidden lines and the surface by the names the renderer's options use
    // ("show", "dim", "remove"; "none", "shaded", "gaussian", "mean").
    std::string HiddenLines() const { return HiddenLinesName(Session.Look().Hidden); }
    std::string Surface() const { return SurfaceFillName(Session.Look().Surface); }
    std::string SetHiddenLines(const std::string& Name)
    {
        THiddenLines Hidden;
        if (!HiddenLinesNamed(Name, Hidden))
            return "no such hidden lines: " + PlainText(Name);
        return Guarded([&] { Session.SetHiddenLines(Hidden); });
    }
    std::string SetSurface(const std::string& Name)
    {
        TSurfaceFill Surface;
        if (!SurfaceFillNamed(Name, Surface))
            return "no such surface: " + PlainText(Name);
        return Guarded([&] { Session.SetSurface(Surface); });
    }

    // The probe: shown or not, its place (u, v), and its numbers there as
    // kivotel-render --report prints them (core/files/ProbeJson.h). A click on
    // the patch puts it there, through the hand control.
    bool ProbeShown() const { return Session.Look().Overlays.Probe; }
    double ProbeU() const { return Session.Look().Overlays.ProbeAt.U; }
    double ProbeV() const { return Session.Look().Overlays.ProbeAt.V; }
    std::string SetProbe(bool On)
    {
        return Guarded([&] { Session.SetProbe(On); });
    }
    std::string SetProbeAt(double U, double V)
    {
        return Guarded([&] { Session.SetProbeAt({U, V}); });
    }
    std::string ProbeReport()
    {
        std::string Text;
        LastError = Guarded([&] {
            const TPatchPoint At = Session.Look().Overlays.ProbeAt;
            Text = ProbeJson(ProbeOf(Session.Patch().Patch(), At.U, At.V));
        });
        return Text;
    }
    // The probe's numbers as the desktop's probe panel shows them
    // (model/ProbeTexts.h): {values: [[name, text], ...], blend: [[corner,
    // vector, weight, value, contribution], ...] (sixteen rows)}, or
    // {error: message} for a patch whose numbers are too large.
    emscripten::val ProbeTexts()
    {
        using emscripten::val;
        val Result = val::object();
        const std::string Error = Guarded([&] {
            const TPatchPoint At = Session.Look().Overlays.ProbeAt;
            const TProbeTexts Texts = ProbeTextsOf(ProbeOf(Session.Patch().Patch(), At.U, At.V));
            val Values = val::array();
            for (const TNamedText& Value : Texts.Values) {
                val Pair = val::array();
                Pair.call<void>("push", Value.Name);
                Pair.call<void>("push", Value.Text);
                Values.call<void>("push", Pair);
            }
            val Blend = val::array();
            for (const auto& Cells : Texts.Blend) {
                val Row = val::array();
                for (const std::string& Cell : Cells)
                    Row.call<void>("push", Cell);
                Blend.call<void>("push", Row);
            }
            Result.set("values", Values);
            Result.set("blend", Blend);
        });
        if (!Error.empty())
            Result.set("error", Error);
        return Result;
    }
    // The blend's column headings.
    static emscripten::val BlendHeadings()
    {
        emscripten::val Headings = emscripten::val::array();
        for (const char* Heading : BlendColumns)
            Headings.call<void>("push", std::string(Heading));
        return Headings;
    }
    // The plot of the four cubic Hermite functions (core/geometry/HermitePlot.h):
    // Steps + 1 points [t, value at 0, value at 1, derivative at 0,
    // derivative at 1], from t = 0 to 1.
    static emscripten::val HermitePlot(int Steps)
    {
        emscripten::val Points = emscripten::val::array();
        for (const THermitePlotPoint& Point : HermitePlotPoints(Steps)) {
            emscripten::val Row = emscripten::val::array();
            for (const double Value : {Point.t, Point.Values.Point0, Point.Values.Point1, Point.Values.Tangent0,
                                       Point.Values.Tangent1})
                Row.call<void>("push", Value);
            Points.call<void>("push", Row);
        }
        return Points;
    }
    // The overlays that name what the picture shows, by the names figure
    // descriptions use: "twists", "control_net", "labels", "vector_labels",
    // "axes".
    bool Overlay(const std::string& Name) const
    {
        bool TOverlays::* const Member = OverlayNamed(Name);
        return Member && Session.Look().Overlays.*Member;
    }
    std::string SetOverlay(const std::string& Name, bool On)
    {
        bool TOverlays::* const Member = OverlayNamed(Name);
        if (!Member)
            return "no such overlay: " + PlainText(Name);
        return Guarded([&] {
            TLook Look = Session.Look();
            Look.Overlays.*Member = On;
            Session.SetLook(Look);
        });
    }
    // The texts of the picture shown, which the raster does not set, for the
    // page to write over it with the canvas's fillText: a JSON array of
    // [column, row, across, along, size, "#rrggbb", text], as core/drawing/DrawTarget.h
    // places them. With smooth lines too: the sharp picture shows them while
    // it turns, the SVG figure over it at rest holds them itself.
    std::string Texts() const
    {
        std::string Json = "[";
        for (const TPlacedText& Text : Showing.Texts()) {
            char Head[160];
            std::snprintf(Head, sizeof Head, "[%.17g,%.17g,%d,%d,%.17g,\"#%02x%02x%02x\",\"", Text.X, Text.Y,
                          Text.Across, Text.Along, Text.Size, Text.Colour.Red, Text.Colour.Green, Text.Colour.Blue);
            Json += std::string(Json.size() > 1 ? "," : "") + Head;
            for (const char C : Text.Text)
                if (C >= 0x20 && C <= 0x7E && C != '"' && C != '\\')
                    Json += C;
            Json += "\"]";
        }
        return Json + "]";
    }

    // Smooth lines. The raster is drawn sharp, as a target without cairo
    // draws; the page shows the picture as an SVG figure over it instead,
    // its lines and strokes smoothed by the browser (SmoothPicture).
    bool Smooth() const { return Session.Look().Smooth; }
    // Whether the picture shown (the session's or a link's) has smooth lines.
    bool SmoothShown() const { return ShownLook().Smooth; }
    std::string SetSmooth(bool On)
    {
        return Guarded([&] { Session.SetSmooth(On); });
    }
    // The picture shown, as an SVG figure when its lines are smooth, drawn
    // at the pixels' centres as the renderer's smooth picture is; else
    // empty, and empty during a drag.
    std::string SmoothPicture()
    {
        std::string Text;
        LastError.clear();
        if (!ShownLook().Smooth)
            return Text; // every redraw asks: without smooth lines, no figure is made
        if (Hand.Dragging() != TDrag::None || Touch.Active())
            return Text; // during a drag the sharp picture alone: each step costs what it costs without

        LastError = Guarded([&] { Text = SvgFigure::Write(ShownFigure(), true); });
        return Text;
    }

    // ---- Fitting the picture to the window ----
    // On, the picture takes the room the page has for it, Width x Height
    // CSS pixels, and the derived top is worked out for that size; off, the
    // fixed 500 x 505 picture again.
    bool FitsWindow() const { return Session.FitsWindow(); }
    std::string SetFitToWindow(bool On, int Width, int Height)
    {
        return Guarded([&] {
            if (On) {
                Session.SetClientSize(Width, Height);
                Session.SetFitToWindow(true);
            } else {
                Session.SetFitToWindow(false);
                Session.SetClientSize(Startup::Width, Startup::Height);
            }
        });
    }
    // The room changed (the browser window was resized): the picture follows
    // it while it fits the window.
    std::string SetRoom(int Width, int Height)
    {
        if (!Session.FitsWindow())
            return {};
        return Guarded([&] { Session.SetClientSize(Width, Height); });
    }

    // ---- Links ----
    // A link's fragment (after '#'): its figure opened and drawn as Start
    // draws.
    //
    // The session opens a figure as the desktop opens a figure file, its
    // angles brought to the whole degrees its boxes hold. A link is the
    // figure itself (the renderer draws any angle): when the session drew
    // other angles, the figure is drawn as it is onto a picture of the
    // page's own, shown until the session draws again.
    std::string OpenFragment(const std::string& Fragment)
    {
        TFigure Figure;
        const std::string Error = Guarded([&] { Figure = FigureLink::FigureOfFragment(Fragment); });
        if (!Error.empty())
            return Error;
        return OpenFigure(Figure);
    }

    // A figure opened: by the session, and drawn as it is when the session
    // drew other angles. A figure whose patch cannot be drawn is refused,
    // named by the file Name it came from (none for a link), and nothing
    // changes.
    std::string OpenFigure(const TFigure& Figure, const std::string& Name = std::string())
    {
        if (std::string Refused = Guarded([&] { Session.CheckFigure(Figure, Name); }); !Refused.empty())
            return Refused;
        if (!MayReplacePatch())
            return {};
        // A figure file's patch is shown, and downloaded, under the file's
        // name, as the desktop shows it.
        Changes |= PictureBit;
        return Guarded([&] { Showing.Open(Figure, Name); });
    }
    // The link of the figure shown on the page at Base; empty with Error set
    // when it has none.
    std::string Link(const std::string& Base)
    {
        std::string Result;
        LastError = Guarded([&] { Result = FigureLink::LinkOf(Base, ShownFigure()); }, "make the link");
        return Result;
    }

    // ---- Files from and to the computer ----
    // A file's bytes, which the page put at Address: a figure (a PNG, SVG
    // or PDF file with its description, its format told by what it starts
    // with, by the desktop's own rule) opened, else a patch file. Address 0
    // with a Size says that the page found no room for the bytes.
    std::string OpenFile(const std::string& Name, std::uintptr_t Address, int Size)
    {
        Inflate.clear();
        const std::string Opening = "open '" + PlainText(Name) + "'";
        if (Address == 0 && Size > 0)
            return NotEnoughMemory(Opening);
        const std::string_view Bytes(reinterpret_cast<const char*>(Address), std::size_t(Size > 0 ? Size : 0));
        const TFigureFormat Format = FigureFormatOfBytes(Bytes);
        const bool Png = Format == TFigureFormat::Png, Pdf = Format == TFigureFormat::Pdf;
        if (!Png && !Pdf && Format != TFigureFormat::Svg) {
            std::string Error;
            const std::string Copied = Guarded([&] { Error = OpenPatch(Name, std::string(Bytes)); }, Opening);
            return Copied.empty() ? Error : Copied;
        }
        TFigure Figure;
        const std::string Error = Guarded(
            [&] {
                const auto Fail = [&Name](const std::string& Why) { throw EFigureError(PlainText(Name) + ": " + Why); };
                if (Bytes.size() > FigureFileLimit)
                    Fail("larger than 64 MiB, too large for a figure");
                std::optional<std::string> Description;
                std::string Problem;
                if (Png) {
                    bool Compressed = false;
                    Description = PngFigure::Description(Bytes, Name, Compressed);
                    if (Compressed) {
                        Inflate = *Description;
                        return;
                    }
                } else if (Pdf) {
                    TPdfFigureText Found = ReadPdfFigureText(Bytes, FigureTextLimit);
                    Description = std::move(Found.Text);
                    Problem = std::move(Found.Problem);
                } else {
                    TSvgFigureText Found = ReadSvgFigureText(Bytes, FigureTextLimit);
                    Description = std::move(Found.Text);
                    Problem = std::move(Found.Problem);
                }
                if (!Problem.empty())
                    Fail(Problem);
                if (!Description)
                    Fail(std::string("this ") + (Pdf ? "PDF" : "SVG") + " file carries no Kivotel figure description");
                Figure = ParseFigure(*Description, Name + ": figure description");
            },
            Opening);
        if (!Error.empty() || !Inflate.empty())
            return Error;
        return OpenFigure(Figure, Name);
    }
    // A PNG's compressed description, which the page inflates and hands to
    // OpenFigureText (empty when the last OpenFile needs none).
    std::uintptr_t InflateAddress() const { return reinterpret_cast<std::uintptr_t>(Inflate.data()); }
    int InflateSize() const { return int(Inflate.size()); }
    // A figure's description, from the file Name, opened; Failed for a
    // compressed description that would not inflate.
    std::string OpenFigureText(const std::string& Name, const std::string& Text, bool Failed)
    {
        Inflate.clear();
        TFigure Figure;
        const std::string Error = Guarded(
            [&] {
                if (Failed)
                    throw EFigureError(Name + ": the compressed figure description is damaged");
                if (Text.size() > FigureTextLimit)
                    throw EFigureError(Name + ": larger than 4 MiB, too large for a figure description");
                Figure = ParseFigure(Text, Name + ": figure description");
            },
            "open '" + PlainText(Name) + "'");
        return Error.empty() ? OpenFigure(Figure, Name) : Error;
    }

    // Exports are written in two steps, so that the browser's deflating,
    // which answers later, can be the formats' deflating step: the first
    // writes the file with its streams as they are and notes each stream
    // to deflate (DeflateCount, DeflateAddress, DeflateSize); the page
    // deflates them and hands them back (TakeDeflated), and FinishExport
    // writes the file again with them. Without the second step the file is
    // whole, only larger.

    // The figure shown, drawn anew into a PNG file that carries its
    // description; ExportAddress and ExportSize then say where its bytes are.
    std::string ExportPng()
    {
        return Guarded([&] {
            const TFigure Figure = ShownFigure();
            auto Drawn = std::make_shared<TPicture>();
            Drawn->Raster.SetImageSize(Figure.Width, Figure.Height);
            DrawFigure(Drawn->Scene, Figure);
            BeginExport([Drawn, Description = FigureText(Figure)](const TDeflate& Deflate) {
                return PngFigure::Write(Drawn->Raster, Description, Deflate);
            });
        }, "export the picture");
    }
    // The picture as the page shows it, Width x Height RGBA bytes at
    // Address (the smooth picture the browser drew), into a PNG file that
    // carries the figure's description.
    std::string ExportPngPixels(std::uintptr_t Address, int Width, int Height)
    {
        return Guarded([&] {
            const TFigure Figure = ShownFigure();
            if (Width != Figure.Width || Height != Figure.Height)
                throw std::invalid_argument("the picture shown is not the figure's size");
            auto Raster = std::make_shared<TRaster>();
            Raster->SetImageSize(Width, Height);
            const std::uint8_t* From = reinterpret_cast<const std::uint8_t*>(Address);
            for (int Row = 0; Row < Height; ++Row) {
                std::uint8_t* To = Raster->ScanLine(Row);
                for (int Column = 0; Column < Width; ++Column, From += 4, To += 3) {
                    To[0] = From[2];
                    To[1] = From[1];
                    To[2] = From[0];
                }
            }
            BeginExport([Raster, Description = FigureText(Figure)](const TDeflate& Deflate) {
                return PngFigure::Write(*Raster, Description, Deflate);
            });
        }, "export the picture");
    }
    // The same as an SVG figure.
    std::string ExportSvg()
    {
        return Guarded([&] {
            BeginExport([Figure = ShownFigure()](const TDeflate&) { return SvgFigure::Write(Figure); });
        }, "export the picture");
    }
    // The same as a PDF figure.
    std::string ExportPdf()
    {
        return Guarded([&] {
            BeginExport([Figure = ShownFigure()](const TDeflate& Deflate) { return PdfFigureBytes(Figure, Deflate); });
        }, "export the picture");
    }
    int DeflateCount() const { return int(ToDeflate.size()); }
    std::uintptr_t DeflateAddress(int Index) const
    {
        return reinterpret_cast<std::uintptr_t>(ToDeflate.at(std::size_t(Index)).data());
    }
    int DeflateSize(int Index) const { return int(ToDeflate.at(std::size_t(Index)).size()); }
    // The stream Index deflated by the page: Size bytes at Address.
    void TakeDeflated(int Index, std::uintptr_t Address, int Size)
    {
        Deflated.resize(ToDeflate.size());
        Deflated.at(std::size_t(Index)).assign(reinterpret_cast<const char*>(Address), std::size_t(Size));
    }
    // The export written again with the deflated streams; on an error the
    // file written first stays.
    std::string FinishExport()
    {
        return Guarded([&] {
            if (!Writer || Deflated.size() != ToDeflate.size())
                return;
            std::size_t Next = 0;
            std::string Written = Writer([&](const std::string& Bytes) {
                if (Next >= ToDeflate.size() || Bytes.size() != ToDeflate[Next].size())
                    throw std::logic_error("the export asked for other streams the second time");
                return Deflated[Next++];
            });
            Exported = std::move(Written);
            ToDeflate.clear();
            Deflated.clear();
            Writer = nullptr;
        }, "export the picture");
    }
    std::uintptr_t ExportAddress() const { return reinterpret_cast<std::uintptr_t>(Exported.data()); }
    int ExportSize() const { return int(Exported.size()); }

private:
    using TWriter = std::function<std::string(const TDeflate& Deflate)>;
    // The first step of an export: the file written, the streams to deflate
    // noted.
    void BeginExport(TWriter Write)
    {
        Writer = nullptr;
        ToDeflate.clear();
        Deflated.clear();
        Exported = Write([this](const std::string& Bytes) {
            ToDeflate.push_back(Bytes);
            return Bytes;
        });
        Writer = std::move(Write);
    }

    // A drag or gesture ended: the smooth picture, left out during it, is
    // shown again.
    void AtRest()
    {
        if (ShownLook().Smooth)
            Changes |= PictureBit;
    }

    // Whether the patch in use may be replaced: it has no unsaved changes,
    // or the page's question says so.
    bool MayReplacePatch()
    {
        if (!Session.Patch().IsModified() || Ask.isUndefined() || Ask.isNull())
            return true;
        return Ask(PatchName()).as<bool>();
    }

    // The message when there is no memory left to do What ("open 'f.png'").
    static std::string NotEnoughMemory(const std::string& What)
    {
        return "Not enough memory to " + What + ".";
    }

    // Runs Command: what it raises comes back as its message, running out of
    // memory as a plain sentence saying what could not be done.
    template <typename F>
    std::string Guarded(F Command, const std::string& What = "finish this")
    {
        try {
            Command();
        } catch (const std::bad_alloc&) {
            return NotEnoughMemory(What);
        } catch (const std::exception& Error) {
            return ErrorText(Error.what());
        }
        return {};
    }

    // The figure shown: the link's, drawn as it is, or the session's.
    TFigure ShownFigure() const { return Showing.Figure(); }
    // Its look, without making the figure.
    static bool TOverlays::*OverlayNamed(const std::string& Name)
    {
        return Name == "twists"          ? &TOverlays::Twists
               : Name == "control_net"   ? &TOverlays::ControlNet
               : Name == "labels"        ? &TOverlays::Labels
               : Name == "vector_labels" ? &TOverlays::VectorLabels
               : Name == "axes"          ? &TOverlays::Axes
                                         : nullptr;
    }
    const TLook& ShownLook() const { return Showing.Look(); }
    // The raster shown: a link's own picture, or the session's.
    const TRaster& Shown() const { return Showing.Raster(); }

    // The RGBA bytes brought up to date: the pixels the session changed,
    // or all of them for a picture of a new size or a link's own picture,
    // before or now.
    void Show()
    {
        const TRaster& Raster = Shown();
        const std::size_t Size = std::size_t(Raster.Width()) * std::size_t(Raster.Height()) * 4;
        const bool Own = Showing.OwnPicture();
        TArea Copied = Changed;
        if (Rgba.size() != Size || Own || ShowedOwn) {
            Rgba.resize(Size);
            Copied = {0, 0, Raster.Width() - 1, Raster.Height() - 1};
        }
        ShowedOwn = Own;
        Changed = {};
        CopyAsRgba(Raster, Copied, Rgba.data());
        Copied = Copied.Within(Raster.Width(), Raster.Height());
        Part = Copied.Empty() ? TPart{}
                              : TPart{Copied.Left, Copied.Top, Copied.Right - Copied.Left + 1,
                                      Copied.Bottom - Copied.Top + 1};
    }

    TSession Session;
    std::vector<std::uint8_t> Rgba;
    TArea Changed;          // the session's pixels changed since the last Show
    bool ShowedOwn = false; // whether the last Show showed a link's own picture
    TPart Part;             // what the last Show brought up to date
    THandControl Hand;
    int Changes = 0;
    std::string LastError;
    // A link's figure at angles the session's boxes do not hold.
    TFigureShown Showing{Session};
    TTouchGesture Touch;
    emscripten::val Ask = emscripten::val::undefined();
    std::string Exported; // the last exported file's bytes
    // The export under way: its writer, the streams it asked to deflate and
    // what the page deflated them to.
    TWriter Writer;
    std::vector<std::string> ToDeflate, Deflated;
    std::string Inflate;  // a compressed description for the page to inflate
};

} // namespace

EMSCRIPTEN_BINDINGS(kivotel)
{
    using namespace emscripten;
    class_<TWebPage>("Page")
        .constructor<>()
        .function("width", &TWebPage::Width)
        .function("height", &TWebPage::Height)
        .function("pixels", &TWebPage::Pixels)
        .function("shownPart", &TWebPage::ShownPart)
        .function("takeChanges", &TWebPage::TakeChanges)
        .function("error", &TWebPage::Error)
        .function("angleText", &TWebPage::AngleText)
        .function("angleMin", &TWebPage::AngleMin)
        .function("angleMax", &TWebPage::AngleMax)
        .function("typeAngle", &TWebPage::TypeAngle)
        .function("stepAngle", &TWebPage::StepAngle)
        .function("leaveAngle", &TWebPage::LeaveAngle)
        .function("acceptsCharacter", &TWebPage::AcceptsCharacter)
        .function("paletteName", &TWebPage::PaletteName)
        .function("usePalette", &TWebPage::UsePalette)
        .function("fieldText", &TWebPage::FieldText)
        .function("typeField", &TWebPage::TypeField)
        .function("leaveField", &TWebPage::LeaveField)
        .function("hiddenLines", &TWebPage::HiddenLines)
        .function("surface", &TWebPage::Surface)
        .function("setHiddenLines", &TWebPage::SetHiddenLines)
        .function("setSurface", &TWebPage::SetSurface)
        .function("overlay", &TWebPage::Overlay)
        .function("setOverlay", &TWebPage::SetOverlay)
        .function("texts", &TWebPage::Texts)
        .function("fitsWindow", &TWebPage::FitsWindow)
        .function("setFitToWindow", &TWebPage::SetFitToWindow)
        .function("setRoom", &TWebPage::SetRoom)
        .function("start", &TWebPage::Start)
        .function("hasDrawn", &TWebPage::HasDrawn)
        .function("press", &TWebPage::Press)
        .function("move", &TWebPage::Move)
        .function("release", &TWebPage::Release)
        .function("key", &TWebPage::Key)
        .function("wheel", &TWebPage::Wheel)
        .function("dragging", &TWebPage::Dragging)
        .function("handleAt", &TWebPage::HandleAt)
        .function("value", &TWebPage::Value)
        .function("setValue", &TWebPage::SetValue)
        .function("stepValue", &TWebPage::StepValue)
        .function("undo", &TWebPage::Undo)
        .function("redo", &TWebPage::Redo)
        .function("canUndo", &TWebPage::CanUndo)
        .function("canRedo", &TWebPage::CanRedo)
        .function("undoText", &TWebPage::UndoText)
        .function("redoText", &TWebPage::RedoText)
        .function("standardPatch", &TWebPage::StandardPatch)
        .function("patchName", &TWebPage::PatchName)
        .function("modified", &TWebPage::Modified)
        .function("openPatch", &TWebPage::OpenPatch)
        .function("patchFileText", &TWebPage::PatchFileText)
        .function("openFragment", &TWebPage::OpenFragment)
        .function("openFile", &TWebPage::OpenFile)
        .function("inflateAddress", &TWebPage::InflateAddress)
        .function("inflateSize", &TWebPage::InflateSize)
        .function("openFigureText", &TWebPage::OpenFigureText)
        .function("probeShown", &TWebPage::ProbeShown)
        .function("probeU", &TWebPage::ProbeU)
        .function("probeV", &TWebPage::ProbeV)
        .function("setProbe", &TWebPage::SetProbe)
        .function("setProbeAt", &TWebPage::SetProbeAt)
        .function("probeReport", &TWebPage::ProbeReport)
        .function("probeTexts", &TWebPage::ProbeTexts)
        .class_function("blendHeadings", &TWebPage::BlendHeadings)
        .class_function("hermitePlot", &TWebPage::HermitePlot)
        .function("controlValues", &TWebPage::ControlValues)
        .function("setControlValue", &TWebPage::SetControlValue)
        .function("stepControlValue", &TWebPage::StepControlValue)
        .function("controlPlace", &TWebPage::ControlPlace)
        .function("controlLabel", &TWebPage::ControlLabel)
        .function("controlTitle", &TWebPage::ControlTitle)
        .function("smooth", &TWebPage::Smooth)
        .function("setSmooth", &TWebPage::SetSmooth)
        .function("smoothShown", &TWebPage::SmoothShown)
        .function("smoothPicture", &TWebPage::SmoothPicture)
        .function("exportPng", &TWebPage::ExportPng)
        .function("exportSvg", &TWebPage::ExportSvg)
        .function("exportPdf", &TWebPage::ExportPdf)
        .function("exportPngPixels", &TWebPage::ExportPngPixels)
        .function("deflateCount", &TWebPage::DeflateCount)
        .function("deflateAddress", &TWebPage::DeflateAddress)
        .function("deflateSize", &TWebPage::DeflateSize)
        .function("takeDeflated", &TWebPage::TakeDeflated)
        .function("finishExport", &TWebPage::FinishExport)
        .function("touchDown", &TWebPage::TouchDown)
        .function("touchMove", &TWebPage::TouchMove)
        .function("touchFollow", &TWebPage::TouchFollow)
        .function("touchUp", &TWebPage::TouchUp)
        .function("cancelDrag", &TWebPage::CancelDrag)
        .function("gestureActive", &TWebPage::GestureActive)
        .function("setAsk", &TWebPage::SetAsk)
        .function("fileName", &TWebPage::FileName)
        .function("exportAddress", &TWebPage::ExportAddress)
        .function("exportSize", &TWebPage::ExportSize)
        .function("link", &TWebPage::Link);

    emscripten::value_array<TWebPage::TPart>("Part")
        .element(&TWebPage::TPart::Column)
        .element(&TWebPage::TPart::Row)
        .element(&TWebPage::TPart::Width)
        .element(&TWebPage::TPart::Height);
    // The numbers the page needs of the model: the bits of takeChanges, the
    // sizes beyond which a file or a text is refused, and the Hermite plot's
    // vertical range.
    emscripten::constant("pictureChanged", int(PictureBit));
    emscripten::constant("anglesChanged", int(AnglesBit));
    emscripten::constant("windowChanged", int(WindowBit));
    emscripten::constant("patchChanged", int(PatchBit));
    emscripten::constant("patchStateChanged", int(PatchStateBit));
    emscripten::constant("paletteChanged", int(PaletteBit));
    emscripten::constant("lookChanged", int(LookBit));
    emscripten::constant("figureFileLimit", double(FigureFileLimit));
    emscripten::constant("patchFileLimit", double(PatchFileLimit));
    emscripten::constant("figureTextLimit", double(FigureTextLimit));
    emscripten::constant("hermitePlotLow", HermitePlotLow);
    emscripten::constant("hermitePlotHigh", HermitePlotHigh);
}

// The web page's binding to the model: each of the page's events becomes one
// of the session's or the hand control's calls, and the page shows what they
// say: the raster as RGBA bytes for the canvas, the boxes' and fields' texts
// (typed into the session's edit buffers, as the desktop's are),
// the patch's vectors and history. Every fault and every error comes back as
// a message (plain text, which the page shows as text); no exception leaves
// here.
#include "core/ErrorText.h"
#include "core/Figure.h"
#include "core/FigureLink.h"
#include "core/FixedText.h"
#include "core/Picture.h"
#include "core/PatchFile.h"
#include "core/TextToFloat.h"
#include "model/HandControl.h"
#include "model/Session.h"
#include "formats/FigureFormat.h"
#include "formats/PdfFigure.h"
#include "formats/PdfInfo.h"
#include "formats/PngFigure.h"
#include "formats/SvgFigure.h"
#include "formats/SvgMetadata.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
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
    TWebPage() : Rgba(std::size_t(Startup::Width) * Startup::Height * 4), Hand(Session)
    {
        Session.Watch(*this);
        Show();
    }
    ~TWebPage() override { Session.Unwatch(*this); }

    void PictureChanged() override
    {
        Changes |= PictureBit;
        ShowingLink = false;
    }
    void AnglesChanged() override { Changes |= AnglesBit; }
    void WorldWindowChanged() override { Changes |= WindowBit; }
    void PatchChanged() override { Changes |= PatchBit; }
    void PatchStateChanged() override { Changes |= PatchStateBit; }
    void PaletteChanged() override { Changes |= PaletteBit; }
    void LookChanged() override { Changes |= LookBit; }
    void PictureResized() override { Changes |= PictureBit; }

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
    std::string Release(int X, int Y) { return Guarded([&] { Hand.Release(X, Y); }); }
    bool Key(int Key, bool Shift, bool Control)
    {
        bool Used = false;
        LastError = Guarded([&] { Used = Hand.Key(TKey(Key), {Shift, Control}); });
        return Used;
    }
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
    std::string Undo() { return Guarded([&] { Session.Undo(); }); }
    std::string Redo() { return Guarded([&] { Session.Redo(); }); }
    bool CanUndo() const { return Session.Patch().Steps().CanUndo(); }
    bool CanRedo() const { return Session.Patch().Steps().CanRedo(); }
    std::string UndoText() const { return Session.Patch().Steps().UndoText(); }
    std::string RedoText() const { return Session.Patch().Steps().RedoText(); }
    std::string StandardPatch() { return Guarded([&] { Session.UseStandardPatch(); }); }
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
    // ("show", "dim", "remove"; "none", "shaded").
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

    // Smooth lines. The raster is drawn sharp, as a target without cairo
    // draws; the page shows the picture as an SVG figure over it instead,
    // its lines and strokes smoothed by the browser (SmoothPicture).
    bool Smooth() const { return Session.Look().Smooth; }
    std::string SetSmooth(bool On)
    {
        return Guarded([&] { Session.SetSmooth(On); });
    }
    // The picture shown, as an SVG figure when its lines are smooth; else
    // empty.
    std::string SmoothPicture()
    {
        std::string Text;
        LastError.clear();
        if (!ShownLook().Smooth)
            return Text; // every redraw asks: without smooth lines, no figure is made
        LastError = Guarded([&] { Text = SvgFigure::Write(ShownFigure()); });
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
        const std::string SessionError = Guarded([&] { Session.OpenFigure(Figure); });
        const TScene& Drawn = Session.Scene();
        if (Drawn.Alfa == Figure.View.Alfa && Drawn.Beta == Figure.View.Beta)
            return SessionError;
        LinkFigure = Figure;
        Changes |= PictureBit;
        const std::string LinkError = Guarded([&] {
            LinkPicture.Raster.SetImageSize(LinkFigure.Width, LinkFigure.Height);
            DrawFigure(LinkPicture.Scene, LinkFigure);
        });
        ShowingLink = true;
        return LinkError;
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

    // The figure shown, drawn anew into a PNG file that carries its
    // description; ExportAddress and ExportSize then say where its bytes are.
    std::string ExportPng()
    {
        return Guarded([&] {
            const TFigure Figure = ShownFigure();
            const std::string Description = FigureText(Figure);
            TPicture Drawn;
            Drawn.Raster.SetImageSize(Figure.Width, Figure.Height);
            DrawFigure(Drawn.Scene, Figure);
            Exported = PngFigure::Write(Drawn.Raster, Description);
        }, "export the picture");
    }
    // The same as an SVG figure.
    std::string ExportSvg()
    {
        return Guarded([&] { Exported = SvgFigure::Write(ShownFigure()); }, "export the picture");
    }
    // The same as a PDF figure, its page's content not deflated.
    std::string ExportPdf()
    {
        return Guarded([&] { Exported = PdfFigureBytes(ShownFigure()); }, "export the picture");
    }
    std::uintptr_t ExportAddress() const { return reinterpret_cast<std::uintptr_t>(Exported.data()); }
    int ExportSize() const { return int(Exported.size()); }

    // For the speed benchmark: the mean milliseconds of a full redraw (the
    // raster cleared and the whole picture drawn again) over Count redraws,
    // timed as a whole (the browser's clock is coarse); -1 on a fault.
    double RedrawMilliseconds(int Count)
    {
        double Time = -1;
        LastError = Guarded([&] {
            const double Begin = emscripten_get_now();
            for (int I = 0; I < Count; ++I)
                Session.Redraw();
            Time = (emscripten_get_now() - Begin) / (Count > 0 ? Count : 1);
        });
        return Time;
    }

private:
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
    TFigure ShownFigure() const { return ShowingLink ? LinkFigure : Session.Figure(); }
    // Its look, without making the figure.
    const TLook& ShownLook() const { return ShowingLink ? LinkFigure.Look : Session.Look(); }
    // The raster shown: a link's own picture, or the session's.
    const TRaster& Shown() const { return ShowingLink ? LinkPicture.Raster : Session.Raster(); }

    // The raster's rows of blue, green, red as RGBA.
    void Show()
    {
        const TRaster& Raster = Shown();
        Rgba.resize(std::size_t(Raster.Width()) * std::size_t(Raster.Height()) * 4);
        std::uint8_t* To = Rgba.data();
        for (int Row = 0; Row < Raster.Height(); ++Row) {
            const std::uint8_t* From = Raster.ScanLine(Row);
            for (int Column = 0; Column < Raster.Width(); ++Column, From += 3, To += 4) {
                To[0] = From[2];
                To[1] = From[1];
                To[2] = From[0];
                To[3] = 255;
            }
        }
    }

    TSession Session;
    std::vector<std::uint8_t> Rgba;
    THandControl Hand;
    int Changes = 0;
    std::string LastError;
    // A link's figure at angles the session's boxes do not hold.
    TPicture LinkPicture;
    TFigure LinkFigure;
    bool ShowingLink = false;
    std::string Exported; // the last exported file's bytes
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
        .function("smooth", &TWebPage::Smooth)
        .function("setSmooth", &TWebPage::SetSmooth)
        .function("smoothPicture", &TWebPage::SmoothPicture)
        .function("exportPng", &TWebPage::ExportPng)
        .function("exportSvg", &TWebPage::ExportSvg)
        .function("exportPdf", &TWebPage::ExportPdf)
        .function("exportAddress", &TWebPage::ExportAddress)
        .function("exportSize", &TWebPage::ExportSize)
        .function("link", &TWebPage::Link)
        .function("redrawMilliseconds", &TWebPage::RedrawMilliseconds);
    // The numbers the page needs of the model: the bits of takeChanges, and
    // the sizes beyond which a file or a text is refused.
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
}

#include "Session.h"

#include "core/arithmetic/ErrorText.h"
#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/TextToFloat.h"
#include "core/geometry/BezierNet.h"
#include "core/geometry/WorldWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

// The horizontal angle goes round the full turn, as turning by hand does;
// the vertical one stays within a quarter.
const TEditBuffer HorizontalBox = TEditBuffer::WholeNumbers(1, 359, 5);
const TEditBuffer VerticalBox = TEditBuffer::WholeNumbers(1, 89, 5);

// An angle of a figure (the renderer draws any) as an angle box holds it:
// the nearest whole degree.
int WholeDegrees(double Value)
{
    return int(std::llround(std::clamp(Value, -2147483648.0, 2147483647.0)));
}

bool SameWindow(const TWindowChoice& A, const TWindowChoice& B)
{
    return A.X1 == B.X1 && A.X2 == B.X2 && A.Y1 == B.Y1 && A.Width == B.Width && A.Height == B.Height;
}

} // namespace

TSession::TSession()
    : AngleBoxes{HorizontalBox, VerticalBox},
      Fields{TEditBuffer::RealNumbers(), TEditBuffer::RealNumbers(), TEditBuffer::RealNumbers(),
             TEditBuffer::RealNumbers()},
      ClientWidth(Startup::Width), ClientHeight(Startup::Height), TrialTarget(Startup::Width, Startup::Height),
      Trial(TrialTarget)
{
    const TViewSettings& View = Startup::View;
    ShowAngle(TAngle::Alfa, AngleBoxes[int(TAngle::Alfa)].Limit(int(View.Alfa)));
    ShowAngle(TAngle::Beta, AngleBoxes[int(TAngle::Beta)].Limit(int(View.Beta)));
    const double Shown[4] = {View.X1, View.X2, View.Y1,
                             SquareTop(View.X1, View.X2, View.Y1, Startup::Width, Startup::Height)};
    for (int Field = 0; Field < 4; ++Field) {
        Edges[Field] = Shown[Field];
        Fields[Field].Show(Shown[Field]);
    }
    Trial.View.PenWidth = Startup::PenWidth;
}

void TSession::Unwatch(TSessionObserver& Observer)
{
    Observers.erase(std::remove(Observers.begin(), Observers.end(), &Observer), Observers.end());
}

void TSession::Tell(void (TSessionObserver::*Event)())
{
    for (TSessionObserver* Observer : Observers)
        (Observer->*Event)();
}

template <class TCommand>
void TSession::Draw(const TCommand& Command)
{
    try {
        Command();
    } catch (...) {
        Tell(&TSessionObserver::PictureChanged);
        throw;
    }
    Tell(&TSessionObserver::PictureChanged);
}

TFigure TSession::Figure() const
{
    return SceneFigure(Picture.Scene, InUse.Contents().Title);
}

TArea TSession::TakeChanged()
{
    const TArea Drawn = Picture.Target.TakeChanged();
    if (!WholeChanged)
        return Drawn;
    WholeChanged = false;
    if (Picture.Raster.Width() <= 0)
        return {};
    return {0, 0, Picture.Raster.Width() - 1, Picture.Raster.Height() - 1};
}

void TSession::DrawPicture()
{
    Picture.Scene.Redraw();
    if (Picture.Scene.Look.Smooth && SmoothDrawer) {
        // Cairo's soft edges reach past the pixels the raster target drew.
        WholeChanged = true;
        SmoothDrawer(Picture, SceneFigure(Picture.Scene, std::string()));
    } else if (TextDrawer && !Picture.Target.Texts().empty()) {
        // The glyphs' soft edges reach past the boxes the texts are placed by.
        WholeChanged = true;
        TextDrawer(Picture.Raster, Picture.Target.Texts());
    }
}

// ---- Boxes and fields ----

void TSession::ShowAngle(TAngle Angle, int Value)
{
    Angles[int(Angle)] = Value;
    AngleBoxes[int(Angle)].Show(Value);
}

void TSession::TypeAngle(TAngle Angle, const std::string& Text)
{
    TEditBuffer& Box = AngleBoxes[int(Angle)];
    Box.Type(Text);
    Angles[int(Angle)] = int(Box.Number());
    Redraw();
}

void TSession::StepAngle(TAngle Angle, int Steps)
{
    TEditBuffer& Box = AngleBoxes[int(Angle)];
    if (!Box.Step(Steps))
        return;
    Angles[int(Angle)] = int(Box.Number());
    Tell(&TSessionObserver::AnglesChanged);
    Redraw();
}

void TSession::LeaveAngle(TAngle Angle)
{
    TEditBuffer& Box = AngleBoxes[int(Angle)];
    const std::string Before = Box.Text();
    Box.Leave();
    if (Box.Text() == Before)
        return;
    Angles[int(Angle)] = int(Box.Number());
    Tell(&TSessionObserver::AnglesChanged);
    Redraw();
}

void TSession::TypeField(TField Field, const std::string& Text)
{
    Fields[int(Field)].Type(Text);
    Underived.reset();
}

void TSession::SetClientSize(int Width, int Height)
{
    ClientWidth = Width;
    ClientHeight = Height;
    if (Fit && Resize() && Started)
        Draw([this] { DrawPicture(); });
}

// ---- The panel's commands ----

void TSession::LoadWorldWindow()
{
    for (const TField Field : {TField::Left, TField::Right, TField::Bottom})
        LoadEdge(Field, Fields[int(Field)].Number());
    TakeTypedChoice();
}

void TSession::LoadEdge(TField Field, double Value)
{
    TDraw3D& View = Picture.Scene.View;
    (Field == TField::Left ? View.X1 : Field == TField::Right ? View.X2 : View.Y1) = Value;
    Edges[int(Field)] = Value;
}

// A window other than the one the choice is shown in at the raster's size
// (typed into the fields) is the user's new choice at that size.
void TSession::TakeTypedChoice()
{
    const TWindowChoice Loaded{Edges[int(TField::Left)], Edges[int(TField::Right)], Edges[int(TField::Bottom)],
                               Picture.Raster.Width(), Picture.Raster.Height()};
    TWindowChoice Shown;
    if (!FitWindow(Chosen, Loaded.Width, Loaded.Height, Shown) || Shown.X1 != Loaded.X1 || Shown.X2 != Loaded.X2
        || Shown.Y1 != Loaded.Y1)
        Chosen = Loaded;
}

void TSession::ShowWindow(const TWindowChoice& Window)
{
    const double Shown[3] = {Window.X1, Window.X2, Window.Y1};
    for (const TField Field : {TField::Left, TField::Right, TField::Bottom}) {
        LoadEdge(Field, Shown[int(Field)]);
        Fields[int(Field)].Show(Shown[int(Field)]);
    }
    TakeTypedChoice();
    // The top edge the picture has at the raster's size, which is the
    // client area's when the picture fits the window: turning fitting off
    // shows the start-up picture's top again, whatever the window's size.
    ShowTop(Picture.Raster.Width(), Picture.Raster.Height());
}

void TSession::LoadAngles()
{
    Picture.Scene.Alfa = Angles[int(TAngle::Alfa)];
    Picture.Scene.Beta = Angles[int(TAngle::Beta)];
}

void TSession::Start()
{
    Started = true;
    Draw([this] {
        LoadWorldWindow();
        LoadAngles();
        Picture.Scene.FillCoefficients(InUse.Patch());
        DrawPicture();
    });
}

void TSession::Redraw()
{
    Draw([this] {
        LoadAngles();
        DrawPicture();
    });
}

// The top for the view window's client area, which the user may have
// resized; the drawing itself derives its own top edge from the raster's
// size. Each field is stored as soon as it is read; what cannot be is
// refused once (the field's own refusal, and Underived).
void TSession::LeaveField()
{
    for (const TField Field : {TField::Left, TField::Right, TField::Bottom}) {
        const std::optional<double> Value = Fields[int(Field)].Leave();
        if (!Value)
            return;
        LoadEdge(Field, *Value);
    }
    TakeTypedChoice();
    const TWindowChoice Entry{Edges[int(TField::Left)], Edges[int(TField::Right)], Edges[int(TField::Bottom)],
                              ClientWidth, ClientHeight};
    if (Underived && SameWindow(*Underived, Entry))
        return;
    try {
        ShowTop(ClientWidth, ClientHeight);
    } catch (...) {
        Underived = Entry;
        throw;
    }
    Underived.reset();
}

void TSession::ShowTop(std::int32_t Width, std::int32_t Height)
{
    const double Top = SquareTop(Edges[int(TField::Left)], Edges[int(TField::Right)], Edges[int(TField::Bottom)],
                                  Width, Height);
    Picture.Scene.View.Y2 = Top;
    Edges[int(TField::Top)] = Top;
    Fields[int(TField::Top)].Show(Top);
    Tell(&TSessionObserver::WorldWindowChanged);
}

void TSession::PatchEdited()
{
    Tell(&TSessionObserver::PatchChanged);
    Tell(&TSessionObserver::PatchStateChanged);
    RedrawPatch();
}

void TSession::RedrawPatch()
{
    if (!Started)
        return;
    Draw([this] {
        LoadAngles();
        Picture.Scene.FillCoefficients(InUse.Patch());
        DrawPicture();
    });
}

// ---- By hand ----

void TSession::SetAngles(int Alfa, int Beta)
{
    const std::string Before[2] = {AngleBoxes[0].Text(), AngleBoxes[1].Text()};
    ShowAngle(TAngle::Alfa, Alfa);
    ShowAngle(TAngle::Beta, Beta);
    if (AngleBoxes[0].Text() == Before[0] && AngleBoxes[1].Text() == Before[1])
        return;
    Tell(&TSessionObserver::AnglesChanged);
    Redraw();
}

bool TSession::SetWorldWindow(double X1, double X2, double Y1)
{
    return Choose({X1, X2, Y1, Picture.Raster.Width(), Picture.Raster.Height()});
}

// A view drawn on the target that only places the points, with the
// overlays shown: whatever cannot be drawn raises here first.
void TSession::TryView(const TViewSettings& View, const TPatch& Patch)
{
    Trial.Look.Overlays = Picture.Scene.Look.Overlays;
    DrawView(Trial, View, Patch);
}

bool TSession::Choose(const TWindowChoice& Choice)
{
    TWindowChoice Shown;
    if (!FitWindow(Choice, Picture.Raster.Width(), Picture.Raster.Height(), Shown))
        return false;
    // Tried first on a target that only places the points: a window that
    // cannot be drawn is refused before anything changes.
    try {
        TryView({double(Angles[int(TAngle::Alfa)]), double(Angles[int(TAngle::Beta)]), Shown.X1, Shown.X2, Shown.Y1},
                Picture.Scene.Coefficients());
    } catch (const std::exception&) {
        return false;
    }
    Chosen = Choice;
    ShowWindow(Shown);
    Redraw();
    return true;
}

void TSession::RestoreStartupView()
{
    const TViewSettings& View = Startup::View;
    if (!Choose({View.X1, View.X2, View.Y1, Startup::Width, Startup::Height}))
        return;
    SetAngles(int(View.Alfa), int(View.Beta));
}

// ---- The patch in use ----

TViewSettings TSession::PanelView() const
{
    return {double(Angles[int(TAngle::Alfa)]), double(Angles[int(TAngle::Beta)]), Edges[int(TField::Left)],
            Edges[int(TField::Right)], Edges[int(TField::Bottom)]};
}

bool TSession::Draws(const TViewSettings& View, const TPatch& Patch)
{
    try {
        TryView(View, Patch);
        return true;
    } catch (const EFloatError&) {
        return false;
    }
}

void TSession::TryPatch(const TPatch& Patch)
{
    const TViewSettings View = PanelView();
    std::exception_ptr Fault;
    try {
        TryView(View, Patch);
        return;
    } catch (const EFloatError&) {
        Fault = std::current_exception();
    }
    // A view that cannot be drawn whatever the patch is not the patch's
    // fault: the change is taken, and Start reports the view's fault.
    if (!Draws(View, InUse.Patch()))
        return;
    std::rethrow_exception(Fault);
}

std::string TSession::WhyUndrawable(const TViewSettings& View, const TPatch& Base, const TPatch& Patch)
{
    for (const TCorner Corner : {TCorner{0, 0}, TCorner{1, 0}, TCorner{0, 1}, TCorner{1, 1}})
        for (const TRole Role : {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist})
            for (int Axis = 0; Axis < 3; ++Axis) {
                const TCoordinate At{Corner, Role, Axis};
                TPatch One = Base;
                CoordinateIn(One, At) = CoordinateIn(Patch, At);
                if (!Draws(View, One))
                    return UndrawableValueText(At, CoordinateIn(Patch, At));
            }
    return "its values are too large to draw together";
}

void TSession::SetCoordinate(TCoordinate At, double Value, bool Continuing)
{
    const double Old = InUse.Value(At);
    if (std::memcmp(&Old, &Value, sizeof Old) == 0)
        return;
    TPatch Tried = InUse.Patch();
    CoordinateIn(Tried, At) = Value;
    try {
        TryPatch(Tried);
    } catch (const EFloatError&) {
        throw ERefusedValue(RefusedValueText(At, Value, Old));
    }
    InUse.Set(At, Value, Continuing);
    PatchEdited();
}

void TSession::PreviewVector(TCorner Corner, TRole Role, TPoint3D Vector)
{
    InUse.Preview(Corner, Role, Vector);
    Tell(&TSessionObserver::PatchChanged);
    RedrawPatch();
}

void TSession::SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To)
{
    InUse.SetVector(Corner, Role, From, To);
    PatchEdited();
}

void TSession::PreviewPatch(const TPatch& Patch)
{
    InUse.Preview(Patch);
    Tell(&TSessionObserver::PatchChanged);
    Redraw();
}

void TSession::SetPatch(const TPatch& From, const TPatch& To, const std::string& Text)
{
    InUse.SetPatch(From, To, Text);
    PatchEdited();
}

void TSession::SetControlCoordinate(int a, int b, int Axis, double Value, bool Continuing)
{
    double TPoint3D::*const Axes[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};
    const TPatch Before = InUse.Patch();
    TPoint3D Point = BezierNetOf(Before).Points[a][b];
    const double Old = Point.*Axes[Axis];
    if (std::memcmp(&Old, &Value, sizeof Old) == 0)
        return;
    Point.*Axes[Axis] = Value;
    const std::string Name =
        "control point (" + std::to_string(a) + ", " + std::to_string(b) + ") " + "xyz"[Axis];
    TPatch Tried;
    try {
        Tried = PatchWithControlPoint(Before, a, b, Point);
        TryPatch(Tried);
    } catch (const EFloatError&) {
        throw ERefusedValue(Name + ": " + ShortestText(Value) + " is too large to draw; kept " + ShortestText(Old));
    }
    if (Tried == Before)
        return;
    InUse.SetPatch(Before, Tried, Name, Continuing);
    PatchEdited();
}

void TSession::Undo()
{
    if (!InUse.Steps().CanUndo())
        return;
    InUse.Undo();
    PatchEdited();
}

void TSession::Redo()
{
    if (!InUse.Steps().CanRedo())
        return;
    InUse.Redo();
    PatchEdited();
}

void TSession::CheckPatch(const TPatch& Patch, const std::string& FileName)
{
    const TViewSettings View = PanelView();
    if (Draws(View, Patch) || !Draws(View, InUse.Patch()))
        return;
    throw EPatchFileError(PlainText(FileName) + ": " + WhyUndrawable(View, InUse.Patch(), Patch));
}

void TSession::OpenPatch(const TPatchDocument& Document, const std::string& FromFile)
{
    if (!FromFile.empty())
        CheckPatch(Document.Patch, FromFile);
    InUse.Open(Document, FromFile);
    PatchEdited();
}

void TSession::UseStandardPatch()
{
    OpenPatch({StandardPatch, "The standard patch"}, std::string());
}

void TSession::SavePatchAs(const std::string& FileName)
{
    InUse.SaveAs(FileName);
    Tell(&TSessionObserver::PatchStateChanged);
}

void TSession::OpenFigure(const TFigure& Figure)
{
    OpenFigure(Figure, std::string());
}

void TSession::CheckFigure(const TFigure& Figure, const std::string& FileName)
{
    // The view as OpenFigure shows it: the angles in whole degrees, the
    // window at the raster's size.
    const TViewSettings& Own = Figure.View;
    const TWindowChoice Chosen{Own.X1, Own.X2, Own.Y1, Figure.Width, Figure.Height};
    TWindowChoice Shown = Chosen;
    FitWindow(Chosen, Picture.Raster.Width(), Picture.Raster.Height(), Shown);
    const TViewSettings View{double(WholeDegrees(Own.Alfa)), double(WholeDegrees(Own.Beta)), Shown.X1, Shown.X2,
                             Shown.Y1};
    if (Draws(View, Figure.Patch.Patch) || !Draws(View, StandardPatch))
        return;
    const std::string Why = WhyUndrawable(View, StandardPatch, Figure.Patch.Patch);
    throw EFigureError(FileName.empty() ? "the figure's patch: " + Why : PlainText(FileName) + ": " + Why);
}

void TSession::OpenFigure(const TFigure& Figure, const std::string& FromFile)
{
    CheckFigure(Figure, FromFile);
    InUse.Open(Figure.Patch, std::string(), FromFile.empty() ? Figure.Patch.Title : BaseName(FromFile));
    Tell(&TSessionObserver::PatchChanged);
    Tell(&TSessionObserver::PatchStateChanged);
    const TPalette* const Colours = PaletteNamed(Figure.Palette);
    Picture.Scene.Palette = Colours ? *Colours : DefaultPalette;
    Tell(&TSessionObserver::PaletteChanged);
    // Its world window as its picture shows it, at the size the window
    // gives the picture.
    const TViewSettings& View = Figure.View;
    Chosen = {View.X1, View.X2, View.Y1, Figure.Width, Figure.Height};
    TWindowChoice Shown = Chosen;
    FitWindow(Chosen, Picture.Raster.Width(), Picture.Raster.Height(), Shown);
    // The angle boxes hold whole degrees: a figure drawn at other angles by
    // the renderer comes back at the nearest ones.
    ShowAngle(TAngle::Alfa, WholeDegrees(View.Alfa));
    ShowAngle(TAngle::Beta, WholeDegrees(View.Beta));
    Tell(&TSessionObserver::AnglesChanged);
    // Its look, at the size the window gives the picture.
    if (Figure.Look != Picture.Scene.Look) {
        Picture.Scene.Look = Figure.Look;
        Tell(&TSessionObserver::LookChanged);
    }
    ShowWindow(Shown);
    Start();
}

// ---- The palette ----

void TSession::UsePalette(const TPalette& Palette)
{
    Picture.Scene.Palette = Palette;
    Tell(&TSessionObserver::PaletteChanged);
    if (Started)
        Redraw();
}

// ---- The look and the picture's size ----

void TSession::SetLook(const TLook& Look)
{
    if (Look == Picture.Scene.Look)
        return;
    Picture.Scene.Look = Look;
    Tell(&TSessionObserver::LookChanged);
    if (Started)
        Draw([this] { DrawPicture(); });
}

void TSession::SetProbe(bool Shown)
{
    TLook Look = Picture.Scene.Look;
    Look.Overlays.Probe = Shown;
    SetLook(Look);
}

void TSession::SetProbeAt(TPatchPoint At)
{
    if (std::isnan(At.U) || std::isnan(At.V))
        return;
    TLook Look = Picture.Scene.Look;
    Look.Overlays.ProbeAt = {std::clamp(At.U, 0.0, 1.0), std::clamp(At.V, 0.0, 1.0)};
    // Where the probe is not shown its place counts for nothing in the
    // look's equality: observers still hear of the new place.
    if (!Look.Overlays.Probe) {
        Picture.Scene.Look = Look;
        Tell(&TSessionObserver::LookChanged);
        return;
    }
    SetLook(Look);
}

void TSession::SetHiddenLines(THiddenLines Hidden)
{
    TLook Look = Picture.Scene.Look;
    Look.Hidden = Hidden;
    SetLook(Look);
}

void TSession::SetSurface(TSurfaceFill Surface)
{
    TLook Look = Picture.Scene.Look;
    Look.Surface = Surface;
    SetLook(Look);
}

void TSession::SetSmooth(bool Smooth)
{
    TLook Look = Picture.Scene.Look;
    Look.Smooth = Smooth;
    SetLook(Look);
}

bool TSession::Resize()
{
    std::int32_t Width = Startup::Width, Height = Startup::Height;
    if (Fit) {
        Width = std::clamp<std::int32_t>(ClientWidth, 1, FigureSizeLimit);
        Height = std::clamp<std::int32_t>(ClientHeight, 1, FigureSizeLimit);
    }
    if (Width == Picture.Raster.Width() && Height == Picture.Raster.Height())
        return false;
    Picture.Raster.SetImageSize(Width, Height);
    TrialTarget = TMapTarget(Width, Height);
    // White (the background) until drawn on, as at the start.
    Picture.Target.Clear(Picture.Scene.Palette.Background);
    WholeChanged = true;
    TWindowChoice Shown;
    if (FitWindow(Chosen, Width, Height, Shown))
        ShowWindow(Shown);
    Tell(&TSessionObserver::PictureResized);
    if (!Started)
        Tell(&TSessionObserver::PictureChanged);
    return true;
}

void TSession::SetFitToWindow(bool NewFit)
{
    if (NewFit == Fit)
        return;
    Fit = NewFit;
    Tell(&TSessionObserver::LookChanged);
    if (Resize() && Started)
        Draw([this] { DrawPicture(); });
}

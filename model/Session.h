// The session a user has with Kivotel, whatever shows it: the picture and
// the scene that draws it, the patch in use with its history, the angles and
// the world window as numbers (with what is typed into the control panel's
// boxes and fields and not yet taken, EditBuffer.h), the palette, and the
// picture's look and size.
// Front ends turn their events into its commands and show what it tells its
// observers; every rule lives here once.
//
// A command that draws may raise a floating-point fault (EFloatError) or a
// file error; it leaves the session consistent, with what was drawn before
// the fault shown, and the front end reports the error at its event's
// boundary.
#pragma once

#include "PatchInUse.h"
#include "SessionObserver.h"
#include "PatchRefusal.h"
#include "core/files/Figure.h"
#include "core/drawing/MapTarget.h"
#include "core/drawing/Palette.h"
#include "core/drawing/Picture.h"
#include "core/geometry/WindowFit.h"
#include "EditBuffer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class TAngle { Alfa, Beta };             // horizontal, vertical
// The world-window fields; the top edge is derived, shown and not typed.
enum class TField { Left, Right, Bottom, Top };

class TSession {
public:
    TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    void Watch(TSessionObserver& Observer) { Observers.push_back(&Observer); }
    void Unwatch(TSessionObserver& Observer);

    // ---- The picture ----
    const TScene& Scene() const { return Picture.Scene; }
    const TRaster& Raster() const { return Picture.Raster; }
    // The texts of the picture drawn last (labels, axes, a legend), placed,
    // for a front end that sets them its own way.
    const std::vector<TPlacedText>& Texts() const { return Picture.Target.Texts(); }
    // The pixels that may have changed since the last call.
    TArea TakeChanged();
    // Whether Start has drawn a picture.
    bool HasDrawn() const { return Started; }
    // The figure as the scene last drew it: its table, angles, window and
    // palette, with the patch in use's title.
    TFigure Figure() const;

    // ---- The control panel's boxes and fields ----
    // The angle boxes, stepping by 5: the horizontal one 1 to 359 (the full
    // turn, as turning by hand goes), the vertical one 1 to 89. Each holds
    // the text the box shows; the angle drawn is the number it reads.
    const TEditBuffer& AngleBox(TAngle Angle) const { return AngleBoxes[int(Angle)]; }
    int Angle(TAngle Angle) const { return Angles[int(Angle)]; }
    // A text typed into an angle box: the picture drawn with the angle it
    // reads, whether it changed or not.
    void TypeAngle(TAngle Angle, const std::string& Text);
    // An angle box's arrow or key: one step up (+1) or down (-1); a change
    // draws at once.
    void StepAngle(TAngle Angle, int Steps);
    // An angle box left: a whole number outside the limits is limited, and a
    // change draws at once.
    void LeaveAngle(TAngle Angle);

    // The world-window fields: the text each shows (the top's is written by
    // the session alone), and the window they show as numbers: as last taken
    // from them or written into them, whatever is typed and not yet taken.
    const TEditBuffer& Field(TField Field) const { return Fields[int(Field)]; }
    double Edge(TField Field) const { return Edges[int(Field)]; }
    // A text typed into a world-window field: taken when a field is left or
    // on Start.
    void TypeField(TField Field, const std::string& Text);
    // The size of the view window's client area, from which LeaveField
    // derives the top edge it shows. When the picture fits the window, the
    // raster takes this size (1 to FigureSizeLimit each way) and the picture
    // is drawn again at it once Start has drawn.
    void SetClientSize(int Width, int Height);

    // ---- The control panel's commands ----
    // Start: the world window as the fields read, the angles and the patch
    // in use loaded, the raster cleared and the whole picture drawn.
    void Start();
    // The picture drawn again with the angles as the boxes read them, the
    // world window and the table as last stored.
    void Redraw();
    // A world-window field left: the window as typed stored, with the top
    // edge that gives square world units in the view window's client area
    // shown. What cannot be stored is refused once: a field that cannot be
    // read is not refused again (nor the fields after it stored) until it
    // is typed into again, and a top edge that cannot be derived not again
    // for the same window and client area until a field is typed into;
    // Start still refuses to draw with them.
    void LeaveField();

    // ---- The view, turned and moved by hand ----
    // Writes the angles into the boxes and draws once, when they changed.
    void SetAngles(int Alfa, int Beta);
    // Writes the world window into the fields, stores it as leaving a field
    // does and draws, unless the picture cannot be drawn with it: then
    // nothing changes and false is returned.
    bool SetWorldWindow(double X1, double X2, double Y1);
    // Angles 20 and 30 and the start-up world window again: -300, 300, -300
    // at the start-up size, and at any other the window that shows the same
    // (WindowFit.h).
    void RestoreStartupView();

    // ---- The patch in use ----
    const TPatchInUse& Patch() const { return InUse; }
    // Each change of the patch draws it at once once Start has drawn. A value
    // with which the patch cannot be drawn (at the angles and the world
    // window the panel shows) is refused: ERefusedValue names the field, the
    // value and the one kept (PatchRefusal.h), and nothing changes, nothing
    // goes into the history.
    void SetCoordinate(TCoordinate At, double Value, bool Continuing = false);
    void PreviewVector(TCorner Corner, TRole Role, TPoint3D Vector);
    void SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To);
    // Several vectors at once, as a dragged control point changes them; Text
    // names the step.
    void PreviewPatch(const TPatch& Patch);
    void SetPatch(const TPatch& From, const TPatch& To, const std::string& Text);
    // One coordinate (Axis 0 x, 1 y, 2 z) of the control point Points[a][b]
    // of the patch's Bezier net (core/geometry/BezierNet.h) set to Value: the vectors
    // of its corner that place it change (PatchWithControlPoint), as one
    // step ("control point (1, 2) x"); refused as SetCoordinate refuses a
    // value, naming the control point.
    void SetControlCoordinate(int a, int b, int Axis, double Value, bool Continuing = false);
    void Undo();
    void Redo();
    // A patch read from the file FromFile (none for the standard patch) is
    // checked first, as CheckPatch checks it.
    void OpenPatch(const TPatchDocument& Document, const std::string& FromFile);
    // A patch read from the file FileName, refused as the editor refuses a
    // value when it cannot be drawn at the angles and the world window the
    // panel shows: EPatchFileError names the file and the first value that
    // cannot be drawn (in the patch in use, in the editor's order), or says
    // that its values cannot be drawn together. Nothing changes.
    void CheckPatch(const TPatch& Patch, const std::string& FileName);
    void UseStandardPatch();
    // Throws EPatchFileError when the file cannot be written.
    void SavePatchAs(const std::string& FileName);
    // The figure's patch in use (with no file of its own), its palette, its
    // view in the boxes and fields, and the figure drawn as Start draws it.
    // The patch is shown under the figure file's name (FromFile, when
    // given), else under its own title.
    // A figure whose patch cannot be drawn at the view it is opened at is
    // refused, as CheckFigure refuses it.
    void OpenFigure(const TFigure& Figure);
    void OpenFigure(const TFigure& Figure, const std::string& FromFile);
    // A figure read from the file FileName (none: a link's), refused when
    // its patch cannot be drawn at the view OpenFigure would show: as
    // CheckPatch does, but at that view and with the standard patch as the
    // one values are tried in, EFigureError names the file and the value.
    // Nothing changes.
    void CheckFigure(const TFigure& Figure, const std::string& FileName);

    // ---- The palette ----
    const TPalette& Palette() const { return Picture.Scene.Palette; }
    // The colours from now on; drawn at once once Start has drawn.
    void UsePalette(const TPalette& Palette);

    // ---- The look and the picture's size ----
    // Hidden lines, the surface and smooth lines (core/drawing/Look.h), the classic
    // picture until set; each change drawn at once once Start has drawn, as
    // the renderer draws the same look.
    const TLook& Look() const { return Picture.Scene.Look; }
    void SetLook(const TLook& Look);
    void SetHiddenLines(THiddenLines Hidden);
    void SetSurface(TSurfaceFill Surface);
    void SetSmooth(bool Smooth);
    // The probe (core/drawing/ProbeOverlay.h): shown or not, and where, through
    // SetLook. A place outside the parameter square is brought to its
    // nearest point; one that is no number is ignored.
    void SetProbe(bool Shown);
    void SetProbeAt(TPatchPoint At);
    // The raster cannot smooth its lines: a front end that can (with cairo,
    // as the renderer's DrawRasterFigure does) gives here what draws a figure
    // into the picture at the figure's size. With smooth lines chosen, each
    // picture is then drawn by it over the one the raster target drew (which
    // places the points the hand control finds); without one, smooth lines
    // are drawn sharp.
    using TSmoothDrawer = std::function<void(TPicture& Picture, const TFigure& Figure)>;
    void SetSmoothDrawer(TSmoothDrawer Drawer) { SmoothDrawer = std::move(Drawer); }
    // Nor can it set text: a front end that can (render/RasterText.h) gives
    // here what sets the texts of labels, axes and legends over the raster
    // (a smooth drawer sets its own); without one, the texts are left out,
    // kept in the raster target for a front end that sets them its own way.
    using TTextDrawer = std::function<void(TRaster& Raster, const std::vector<TPlacedText>& Texts)>;
    void SetTextDrawer(TTextDrawer Drawer) { TextDrawer = std::move(Drawer); }
    // Whether the raster takes the size of the view window's client area;
    // off, it has the start-up size of 500 x 505. A change resizes the
    // raster and draws the picture again once Start has drawn. At each new
    // size the world window becomes the one that shows the whole of the
    // window last chosen (typed, moved or zoomed by hand, restored, or
    // opened with a figure) at the size it was chosen at: a picture never
    // loses part of what was chosen, and the chosen window comes back to
    // the bit at its own size.
    bool FitsWindow() const { return Fit; }
    void SetFitToWindow(bool Fit);

private:
    // Runs a drawing command; observers hear of the changed pixels whether
    // it finished or not.
    template <class TCommand>
    void Draw(const TCommand& Command);
    // The world window as the fields read, each edge stored as soon as it
    // is read.
    void LoadWorldWindow();
    // One world-window edge stored in the view and shown as the fields'.
    void LoadEdge(TField Field, double Value);
    // The window stored from the fields is the user's new choice at the
    // raster's size when it is not the one the choice is shown in there.
    void TakeTypedChoice();
    // The top edge that gives square units at Width x Height, for the
    // window stored, stored and shown.
    void ShowTop(std::int32_t Width, std::int32_t Height);
    // The window Choice is shown in at the raster's size, tried first as
    // SetWorldWindow tries it: false and nothing changed if it cannot be
    // drawn. Else it is the chosen one, shown and drawn.
    bool Choose(const TWindowChoice& Choice);
    // The world window stored and written into the fields, with the top
    // edge the picture is drawn with at the raster's size, without changing
    // the choice.
    void ShowWindow(const TWindowChoice& Window);
    void LoadAngles();
    // The patch in use changed: drawn again as a change of angle draws it,
    // with the new table, once Start has drawn.
    void RedrawPatch();
    // The patch and its file state changed: told to observers, then drawn.
    void PatchEdited();
    // An angle as its box shows it, and the number drawn.
    void ShowAngle(TAngle Angle, int Value);
    // The view as the panel shows it: its angles and its world window.
    TViewSettings PanelView() const;
    // Whether Patch can be drawn at View, on the trial target.
    bool Draws(const TViewSettings& View, const TPatch& Patch);
    // Draws Patch on the trial target with the view as the panel shows it;
    // raises the fault it would raise on the picture, unless the view
    // cannot be drawn with the patch in use either.
    void TryPatch(const TPatch& Patch);
    // Why Patch cannot be drawn at View, where Base can: the first of its
    // values that cannot be drawn in Base alone, in the editor's order
    // (UndrawableValueText), or that its values cannot be together.
    std::string WhyUndrawable(const TViewSettings& View, const TPatch& Base, const TPatch& Patch);
    void Tell(void (TSessionObserver::*Event)());
    // The scene's picture drawn again onto the raster, smoothed when asked.
    void DrawPicture();
    // The raster (and the trial target) brought to the size the picture
    // should have: the client area's when fitting, else the start-up size;
    // true when it changed.
    bool Resize();

    TPicture Picture;
    TPatchInUse InUse;
    bool Started = false;
    // The angles the boxes read, and the boxes' texts.
    int Angles[2];
    TEditBuffer AngleBoxes[2];
    // The world window the fields show, left, right, bottom and top, and
    // the fields' texts.
    double Edges[4];
    TEditBuffer Fields[4];
    // The window and client area whose top edge could not be derived when a
    // field was left, so that leaving another does not refuse it again;
    // typing into a field forgets it.
    std::optional<TWindowChoice> Underived;
    int ClientWidth, ClientHeight;
    // Where a world window is tried before it is taken.
    void TryView(const TViewSettings& View, const TPatch& Patch);
    TMapTarget TrialTarget;
    TScene Trial;
    std::vector<TSessionObserver*> Observers;
    bool Fit = false;
    // The world window as last chosen, and the raster's size then.
    TWindowChoice Chosen{Startup::View.X1, Startup::View.X2, Startup::View.Y1, Startup::Width, Startup::Height};
    // The whole raster is to be told as changed: drawn smooth, or resized.
    bool WholeChanged = false;
    TSmoothDrawer SmoothDrawer;
    TTextDrawer TextDrawer;
};

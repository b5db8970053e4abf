// The session a user has with Kivotel, whatever shows it: the picture and
// the scene that draws it, the patch in use with its history, the texts of
// the control panel's angle boxes and world-window fields, and the palette.
// Front ends turn their events into its commands and show what it tells its
// observers; every rule lives here once.
//
// A command that draws may raise a floating-point fault (EFloatError) or a
// file error; it leaves the session consistent, with what was drawn before
// the fault shown, and the front end reports the error at its event's
// boundary.
#pragma once

#include "PatchInUse.h"
#include "WholeNumberBox.h"
#include "core/Figure.h"
#include "core/MapTarget.h"
#include "core/Palette.h"
#include "core/Picture.h"

#include <string>
#include <vector>

// What a front end hears from the session. Each call comes after the change;
// none may throw.
class TSessionObserver {
public:
    virtual ~TSessionObserver() = default;
    // Pixels of the raster changed: Session.TakeChanged() says which.
    virtual void PictureChanged() {}
    // The session wrote new texts into the angle boxes or the world-window
    // fields (a typed text is not told back).
    virtual void AnglesChanged() {}
    virtual void WorldWindowChanged() {}
    // The patch's vectors changed; its file, modified mark or history.
    virtual void PatchChanged() {}
    virtual void PatchStateChanged() {}
    virtual void PaletteChanged() {}
};

enum class TAngle { Alfa, Beta };             // horizontal, vertical
enum class TField { X1, X2, Y1, Y2 };         // left, right, bottom, top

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
    // The pixels that may have changed since the last call.
    TArea TakeChanged() { return Picture.Target.TakeChanged(); }
    // Whether Start has drawn a picture.
    bool HasDrawn() const { return Started; }
    // The figure as the scene last drew it: its table, angles, window and
    // palette, with the patch in use's title.
    TFigure Figure() const;

    // ---- The control panel's boxes and fields, as texts ----
    // The angle boxes: 1 to 89, stepping by 5.
    const TWholeNumberRules& AngleRules(TAngle Angle) const;
    const std::u16string& AngleText(TAngle Angle) const { return Angles[int(Angle)]; }
    // The angle as the box reads it (Min for a text that is no number).
    int AngleShown(TAngle Angle) const;
    // A text typed into an angle box; ChangeView draws with it. A front end
    // calls ChangeView after every change of a box's text.
    void TypeAngle(TAngle Angle, const std::u16string& Text);
    // An angle box's arrow or key: one step up (+1) or down (-1); a change
    // draws at once.
    void StepAngle(TAngle Angle, int Steps);
    // An angle box left: a whole number outside the limits is limited, and a
    // change draws at once.
    void LeaveAngle(TAngle Angle);

    const std::string& FieldText(TField Field) const { return Fields[int(Field)]; }
    // A text typed into a world-window field: read when the field is left.
    void TypeField(TField Field, const std::string& Text);
    // The size of the view window's client area, from which SetY2 derives
    // the top edge it shows.
    void SetClientSize(int Width, int Height);

    // ---- The control panel's commands ----
    // Start: the world window, the angles and the patch in use loaded, the
    // raster cleared and the whole picture drawn.
    void Construction();
    // The picture drawn again with the angles as the boxes read them, the
    // world window and the table as last stored.
    void ChangeView();
    // A world-window field left: the window stored, with the top edge that
    // gives square world units in the view window's client area shown.
    void SetY2();
    // The world window, the angles and the table, loaded for Start.
    void LoadParameters();

    // ---- The view, turned and moved by hand ----
    // Writes the angles into the boxes and draws once, when they changed.
    void SetAngles(int Alfa, int Beta);
    // The world window as the fields hold it; false when a field holds no
    // number.
    bool WorldWindowShown(double& X1, double& X2, double& Y1) const;
    // Writes the world window into the fields, stores it as leaving a field
    // does and draws, unless the picture cannot be drawn with it: then
    // nothing changes and false is returned.
    bool SetWorldWindow(double X1, double X2, double Y1);
    // Angles 20 and 30 and the world window -300, 300, -300 again.
    void RestoreStartupView();

    // ---- The patch in use ----
    const TPatchInUse& Patch() const { return InUse; }
    // Each change of the patch draws it at once once Start has drawn.
    void SetCoordinate(TCoordinate At, double Value, bool Continuing = false);
    void PreviewVector(TCorner Corner, TRole Role, TPoint3D Vector);
    void SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To);
    void Undo();
    void Redo();
    void OpenPatch(const TPatchDocument& Document, const std::string& FromFile);
    void UseStandardPatch();
    // Throws EPatchFileError when the file cannot be written.
    void SavePatchAs(const std::string& FileName);
    // The figure's patch in use (with no file of its own), its palette, its
    // view in the boxes and fields, and the figure drawn as Start draws it.
    void OpenFigure(const TFigure& Figure);

    // ---- The palette ----
    const TPalette& Palette() const { return Picture.Scene.Palette; }
    // The colours from now on; drawn at once once Start has drawn.
    void UsePalette(const TPalette& Palette);

private:
    // Runs a drawing command; observers hear of the changed pixels whether
    // it finished or not.
    template <class TCommand>
    void Draw(const TCommand& Command);
    void LoadWorldWindow();
    void LoadAngles();
    // The patch in use changed: drawn again as a change of angle draws it,
    // with the new table, once Start has drawn.
    void Redraw();
    void SetAngleTexts(int Alfa, int Beta);
    void Tell(void (TSessionObserver::*Event)());

    TPicture Picture;
    TPatchInUse InUse;
    bool Started = false;
    std::u16string Angles[2];
    std::string Fields[4];
    int ClientWidth, ClientHeight;
    // Where a world window is tried before it is taken.
    TMapTarget TrialTarget;
    TScene Trial;
    std::vector<TSessionObserver*> Observers;
};

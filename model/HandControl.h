// Turning and moving the view by hand, and dragging the patch's handles, on
// the picture:
// - a left-button drag away from a handle turns the view: one degree per two
//   pixels since the press, horizontal movement the horizontal angle (round
//   the full turn, 1 to 359), vertical movement the vertical angle (1 to 89);
//   with Ctrl the angles snap to multiples of 5;
// - the wheel scales the world window about the point under the pointer,
//   1.25 times a notch; a middle-button drag, or Shift with the left button,
//   moves it;
// - the arrow keys turn by 1 degree (5 with Shift), + and - zoom about the
//   centre, Home brings back the start-up view;
// - the four corner points and the eight tangent tips are handles, and so
//   are the four twist tips and the sixteen control points while they are
//   shown: a drag moves the point in the plane through it parallel to the
//   picture, as one step of the patch's history. A twist's tip sets the
//   twist to nine times its step from the corner (core/drawing/Scene.h); a control
//   point sets the Hermite vectors of its corner that depend on it, by the
//   conversion back from the Bezier net (core/geometry/BezierNet.h), the others
//   keeping their bits. Handles at the same pixel are taken in that order
//   (the corner point first), or with Ctrl in the reverse order: a zero
//   twist, whose tip is on its corner, or a corner's control point;
// - with the probe shown, a left click on the patch (a press and release
//   without moving) puts the probe at the point in front under the pointer,
//   and a drag from the probe's mark carries it over the patch, following
//   the pointer;
// - Escape during any drag puts everything back as it was at the press: the
//   angles, the world window, the handle's vector or the probe's place.
// Everything goes through the session's boxes and fields, so the panel
// always shows what is drawn. Pointer moves are coalesced: Move only notes
// the latest position, Follow draws for it, when the front end gets round
// to it.
#pragma once

#include "Session.h"
#include "core/visibility/ProbePick.h"

#include <optional>
#include <string>

// One handle: a corner point, the tip of a tangent or twist vector, or a
// control point of the Bezier net.
struct THandle {
    TCorner Corner;
    TRole Role;          // Point, TangentU, TangentV or Twist
    int A = -1, B = -1;  // a control point: the net's Points[A][B], Corner its corner
    bool Control() const { return A >= 0; }
};

enum class TMouseButton { Left, Middle, Right };
struct TModifiers {
    bool Shift = false;
    bool Control = false;
};
enum class TKey { Left, Right, Up, Down, Plus, Minus, Home, Escape, Other };
enum class TDrag { None, Turn, Move, Handle, Probe };

class THandControl {
public:
    explicit THandControl(TSession& Session) : Session(Session) {}

    // Pixels from a handle that still take it; the world window's scale per
    // wheel notch.
    static constexpr int Reach = 6;
    static constexpr double ZoomStep = 1.25;

    // The handle within Within pixels (Reach for the mouse) of a raster
    // position, the nearest first, of those as near the first in order (the
    // last with Later); none before Start has drawn.
    std::optional<THandle> HandleAt(int X, int Y, bool Later = false, int Within = Reach) const;
    // The point of the patch the picture shows in front at a raster
    // position (TProbePick); none off the patch or before Start has drawn.
    std::optional<TPatchPoint> PatchPointAt(double X, double Y);
    // Whether a raster position is within Reach pixels of the probe's mark,
    // the probe shown.
    bool OnProbe(int X, int Y) const;
    // Its name: "tangent along v at (0, 1)", "control point (1, 2)".
    static std::string HandleName(THandle Handle);
    // The handle's point in space, as the picture draws it.
    TPoint3D HandlePoint(THandle Handle) const;

    // The number of whole degrees a movement of Pixels turns by.
    static int Degrees(int Pixels) { return Pixels / 2; }
    // A horizontal angle brought round the full turn into 1 to 359, and a
    // vertical one held within 1 to 89; with Snap, to the nearest multiple of
    // 5 within those. A horizontal angle of 0 (or 360) is excluded: it stays
    // at 1 for a turn that began from an angle below 180, at 359 otherwise,
    // so skipping it never adds a degree.
    static int HorizontalAngle(long long Degrees, bool Snap, int From = 1);
    // The horizontal angle Step degrees on from Alfa, passing over 0.
    static int StepHorizontal(int Alfa, int Step);
    static int VerticalAngle(long long Degrees, bool Snap);

    // A button pressed at a raster position: whether a drag began. A handle
    // is taken within Within pixels of it (a finger reaches farther than the
    // mouse's pointer).
    bool Press(int X, int Y, TMouseButton Button, TModifiers Keys, int Within = Reach);
    // The pointer moved: whether a drag is under way (Follow is then due).
    bool Move(int X, int Y, TModifiers Keys);
    // Draws for the latest position since the press, if not drawn yet.
    void Follow();
    // The button let go: the drag ends with the latest position drawn; a
    // handle drag becomes one step of the patch's history.
    void Release(int X, int Y);
    // A key: whether it was used.
    bool Key(TKey Pressed, TModifiers Keys);
    // Wheel notches at a raster position: in (positive) or out. Notches at
    // the same position are counted, each window worked out from the one the
    // count began with, so that zooming in and out again by the same notches
    // returns exactly the same window.
    void Wheel(double X, double Y, int Notches);
    // Scales the world window by Factor about a raster position: the world
    // point there stays there.
    void Zoom(double X, double Y, double Factor);

    // Escape during a drag, or a touch front end's Cancel: the drag ends
    // with everything as it was at the press.
    void Cancel();

    TDrag Dragging() const { return Drag; }
    bool FollowDue() const { return FollowPending; }

private:
    TPoint3D VectorFor(THandle Handle, TPoint3D Point) const;
    // The patch at the press with the control point held at Point.
    TPatch PatchFor(TPoint3D Point) const;
    void Cancel(TDrag Ended);
    void ZoomBy(double X, double Y, int Notches);

    TSession& Session;
    TDrag Drag = TDrag::None;
    int StartX = 0, StartY = 0, LatestX = 0, LatestY = 0;
    bool FollowPending = false;
    TModifiers Modifiers;
    int AlfaAtPress = 0, BetaAtPress = 0;
    double X1AtPress = 0, X2AtPress = 0, Y1AtPress = 0;
    THandle Held{};
    TPoint3D VectorAtPress{}, PointAtPress{};
    TPatch PatchAtPress{};
    TPatchPoint ProbeAtPress{};
    bool Moved = false; // since the press
    TProbePick Pick;
    // The notches counted at one position, from the window Base, and the
    // window they gave.
    struct TZooming {
        bool Known = false;
        double X = 0, Y = 0;
        int Notches = 0;
        double Base[3] = {}, Now[3] = {};
    } Zooming;
};

/*
 * Turns pointer, wheel and key input into changes of the session's angles, world window, patch and
 * probe. Press chooses one kind of drag and records the values it starts from. Move only notes the
 * latest position; Follow applies the whole distance from the press, so skipped moves lose nothing
 * and rounding does not build up. Release follows a last time and hands a changed handle to the
 * session, while Cancel puts the recorded values back. Zooming needs no drag and counts its
 * notches from a base window.
 */
#include "HandControl.h"

#include "core/arithmetic/FloatMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

namespace {

// The order settles ties in HandleAt: of handles at the same pixel the first listed is taken, so a
// corner point comes before a tangent tip of zero length, or the last one when Later is set.
const THandle Handles[12] = {
    {{0, 0}, TRole::Point},    {{1, 0}, TRole::Point},    {{0, 1}, TRole::Point},    {{1, 1}, TRole::Point},
    {{0, 0}, TRole::TangentU}, {{1, 0}, TRole::TangentU}, {{0, 1}, TRole::TangentU}, {{1, 1}, TRole::TangentU},
    {{0, 0}, TRole::TangentV}, {{1, 0}, TRole::TangentV}, {{0, 1}, TRole::TangentV}, {{1, 1}, TRole::TangentV},
};
const THandle TwistHandles[4] = {
    {{0, 0}, TRole::Twist}, {{1, 0}, TRole::Twist}, {{0, 1}, TRole::Twist}, {{1, 1}, TRole::Twist}};

// The handles shown: the twist tips and control points with their overlays.
std::vector<THandle> HandlesShown(const TOverlays& Overlays)
{
    std::vector<THandle> Shown(std::begin(Handles), std::end(Handles));
    if (Overlays.Twists)
        Shown.insert(Shown.end(), std::begin(TwistHandles), std::end(TwistHandles));
    // Listed last, so where a control point coincides with a corner the corner wins, and Later is
    // needed to reach the control point.
    if (Overlays.ControlNet)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                Shown.push_back({ControlPointCorner(a, b), TRole::Point, a, b});
    return Shown;
}

int NearestMultipleOf5(long long Degrees, int Low, int High)
{
    // Adding 2 before the truncating division rounds to the nearest multiple: 42 gives 44 / 5 * 5
    // = 40, and 43 gives 45. Negative degrees are mirrored. Low and High must be multiples of 5
    // themselves, since the clamp may return them.
    const long long Nearest = (Degrees >= 0 ? Degrees + 2 : Degrees - 2) / 5 * 5;
    return int(std::clamp<long long>(Nearest, Low, High));
}

// The left, right and bottom edges of the world window the fields show.
void WindowShown(const TSession& Session, double& X1, double& X2, double& Y1)
{
    X1 = Session.Edge(TField::Left);
    X2 = Session.Edge(TField::Right);
    Y1 = Session.Edge(TField::Bottom);
}

} // namespace

int THandControl::HorizontalAngle(long long Degrees, bool Snap, int From)
{
    // Round the full turn of 360 degrees; the excluded 0 is held at the
    // nearest angle on the side the turn began from, so that passing it
    // turns by no more than the degrees moved.
    int Turned = int((Degrees % 360 + 360) % 360);
    if (Turned == 0)
        Turned = From >= 180 ? 359 : 1;
    // Snapping keeps clear of the full turn as well: 358 rounds to 360 and is held at 355, while 2
    // rounds to 0 and is raised to 5.
    return Snap ? NearestMultipleOf5(Turned, 5, 355) : Turned;
}

int THandControl::StepHorizontal(int Alfa, int Step)
{
    // A step of the keys passes over 0 to the next angle beyond it.
    const long long To = (static_cast<long long>(Alfa) + Step) % 360;
    // Landing exactly on 0 goes one degree further: 355 and a step of 5 give 1, while 5 and a step
    // of -5 give -1, which becomes 359. Other crossings simply wrap, as 3 less 5 gives 358.
    return HorizontalAngle(To == 0 ? To + (Step > 0 ? 1 : -1) : To, false);
}

int THandControl::VerticalAngle(long long Degrees, bool Snap)
{
    // Clamped before the conversion to int, so far drags cannot overflow it. Snapping then has its
    // own limits: 89 rounds to 90 and is held at 85.
    const int Held = int(std::clamp<long long>(Degrees, 1, 89));
    return Snap ? NearestMultipleOf5(Held, 5, 85) : Held;
}

std::string THandControl::HandleName(THandle Handle)
{
    if (Handle.Control())
        return "control point (" + std::to_string(Handle.A) + ", " + std::to_string(Handle.B) + ")";
    return std::string(RoleName(Handle.Role)) + " at (" + std::to_string(Handle.Corner.u) + ", " +
           std::to_string(Handle.Corner.v) + ")";
}

TPoint3D THandControl::HandlePoint(THandle Handle) const
{
    const TPatch& Table = Session.Patch().Patch();
    // Control points carry the role Point too, so they must be told apart before the role is
    // looked at.
    if (Handle.Control())
        return BezierNetOf(Table).Points[Handle.A][Handle.B];
    if (Handle.Role == TRole::Twist)
        return TwistTip(Table, Handle.Corner);
    return Handle.Role == TRole::Point ? Table(Handle.Corner, TRole::Point)
                                       : TangentTip(Table, Handle.Corner, Handle.Role);
}

TPoint3D THandControl::VectorFor(THandle Handle, TPoint3D Point) const
{
    // The way back from HandlePoint: a tip's position becomes the vector the table stores. A
    // corner point is stored as it is; the other roles are measured from their corner.
    if (Handle.Role == TRole::Point)
        return Point;
    const TPoint3D Corner = Session.Patch().Patch()(Handle.Corner, TRole::Point);
    if (Handle.Role == TRole::Twist)
        return {Stored((Extended(Point.x) - Corner.x) * TwistShare), Stored((Extended(Point.y) - Corner.y) * TwistShare),
                Stored((Extended(Point.z) - Corner.z) * TwistShare)};
    // Where this sign is negative, the stored tangent points away from the tip, so the difference
    // has to be turned round.
    const double Sign = TangentSide(Handle.Corner, Handle.Role);
    return {Sign * (Point.x - Corner.x), Sign * (Point.y - Corner.y), Sign * (Point.z - Corner.z)};
}

TPatch THandControl::PatchFor(TPoint3D Point) const
{
    // Built on the patch at the press, not on the one being previewed, so repeated previews do not
    // add up.
    return PatchWithControlPoint(PatchAtPress, Held.A, Held.B, Point);
}

std::optional<THandle> THandControl::HandleAt(int X, int Y, bool Later, int Within) const
{
    if (!Session.HasDrawn())
        return std::nullopt;
    const TDraw3D& View = Session.Scene().View;
    std::optional<THandle> Found;
    long long Best = 0;
    for (const THandle& Handle : HandlesShown(Session.Look().Overlays)) {
        // The try stands inside the loop, so a fault loses this handle and the search goes on.
        try {
            TPoint2D Q;
            View.Project(HandlePoint(Handle), Q);
            const long long Dx = View.ScreenX(Q.x) - X, Dy = View.ScreenY(Q.y) - Y;
            // Squared distances spare a root: with Within 5, an offset of 3 and 4 pixels is just
            // in reach, 25 against 25.
            const long long Distance = Dx * Dx + Dy * Dy;
            if (Distance <= static_cast<long long>(Within) * Within && (!Found || Distance < Best || (Later && Distance == Best))) {
                Found = Handle;
                Best = Distance;
            }
        } catch (const EFloatError&) {
            // a handle that cannot be placed cannot be taken
        }
    }
    return Found;
}

std::optional<TPatchPoint> THandControl::PatchPointAt(double X, double Y)
{
    if (!Session.HasDrawn())
        return std::nullopt;
    return Pick.At(Session.Scene(), X, Y);
}

bool THandControl::OnProbe(int X, int Y) const
{
    const TOverlays& Overlays = Session.Look().Overlays;
    if (!Session.HasDrawn() || !Overlays.Probe)
        return false;
    try {
        const TDraw3D& View = Session.Scene().View;
        TPoint3D P;
        SurfacePoint(Session.Scene().Coefficients(), Overlays.ProbeAt.U, Overlays.ProbeAt.V, P);
        TPoint2D Q;
        View.Project(P, Q);
        const long long Dx = View.ScreenX(Q.x) - X, Dy = View.ScreenY(Q.y) - Y;
        // The mark has the fixed Reach, whatever Within the caller gave Press for the handles.
        return Dx * Dx + Dy * Dy <= Reach * Reach;
    } catch (const EFloatError&) {
        return false; // a mark that cannot be placed cannot be taken
    }
}

bool THandControl::Press(int X, int Y, TMouseButton Button, TModifiers Keys, int Within)
{
    // A second button during a drag is refused, so the values recorded for the first one survive.
    if (Drag != TDrag::None || !Session.HasDrawn())
        return false;
    StartX = LatestX = X;
    StartY = LatestY = Y;
    Modifiers = Keys;
    Moved = false;
    const bool Left = Button == TMouseButton::Left;
    // The probe is tried before the handles, so its mark is taken even when it lies on one of
    // them. Shift skips both and moves the window.
    if (Left && !Keys.Shift && OnProbe(X, Y)) {
        Drag = TDrag::Probe;
        ProbeAtPress = Session.Look().Overlays.ProbeAt;
        return true;
    }
    if (Left && !Keys.Shift) {
        if (const std::optional<THandle> Handle = HandleAt(X, Y, Keys.Control, Within)) {
            Drag = TDrag::Handle;
            Held = *Handle;
            // Recorded before any preview alters the patch. A control point is restored and
            // compared as a whole patch, any other handle by its one vector.
            PatchAtPress = Session.Patch().Patch();
            VectorAtPress = PatchAtPress(Held.Corner, Held.Role);
            PointAtPress = HandlePoint(Held);
            return true;
        }
        Drag = TDrag::Turn;
        AlfaAtPress = Session.Angle(TAngle::Alfa);
        BetaAtPress = Session.Angle(TAngle::Beta);
        return true;
    }
    if ((Left && Keys.Shift) || Button == TMouseButton::Middle) {
        WindowShown(Session, X1AtPress, X2AtPress, Y1AtPress);
        Drag = TDrag::Move;
    }
    // Still None for a button that starts nothing, which tells the caller that the press was not
    // used.
    return Drag != TDrag::None;
}

bool THandControl::Move(int X, int Y, TModifiers Keys)
{
    LatestX = X;
    LatestY = Y;
    if (Drag == TDrag::None)
        return false;
    // Once true it stays true for the drag: a pointer that wanders off and returns has moved, and
    // Release does not treat that as a click.
    Moved = Moved || X != StartX || Y != StartY;
    Modifiers = Keys;
    // No drawing here: several moves between two calls of Follow cost a single redraw.
    FollowPending = true;
    return true;
}

void THandControl::Follow()
{
    if (!FollowPending)
        return;
    // Cleared before the work, so a fault raised below is not raised again until the pointer
    // moves.
    FollowPending = false;
    const int Dx = LatestX - StartX, Dy = LatestY - StartY;
    switch (Drag) {
    case TDrag::Turn:
        // Moving right turns the patch's front to the right, which is a
        // smaller horizontal angle; moving down tips it down, which is a
        // larger vertical angle.
        Session.SetAngles(HorizontalAngle(AlfaAtPress - Degrees(Dx), Modifiers.Control, AlfaAtPress),
                          VerticalAngle(BetaAtPress + Degrees(Dy), Modifiers.Control));
        break;
    case TDrag::Move: {
        // World units per pixel, from the window at the press. The edges move against the pointer
        // so that the picture goes with it: a window from 0 to 8 on 800 pixels, dragged 100 to the
        // right, becomes -1 to 7.
        const double PerPixel = (X2AtPress - X1AtPress) / Session.Raster().Width();
        Session.SetWorldWindow(X1AtPress - Dx * PerPixel, X2AtPress - Dx * PerPixel, Y1AtPress + Dy * PerPixel);
        break;
    }
    case TDrag::Handle: {
        // The point moves in the plane through it parallel to the picture:
        // along the space directions whose images are the picture's right and
        // up, as far as the pointer moved in world units.
        const TDraw3D& View = Session.Scene().View;
        const TAxonometry& A = View.Axonometry;
        // The scales are pixels per world unit, so 30 pixels at a scale of 100 are 0.3. Raster
        // rows count downwards, hence the minus.
        const double Right = Dx / View.Window.ScaleX, Up = -Dy / View.Window.ScaleY;
        const TPoint3D Point{PointAtPress.x + Right * A.AxisX.x + Up * A.AxisX.y,
                             PointAtPress.y + Right * A.AxisY.x + Up * A.AxisY.y,
                             PointAtPress.z + Right * A.AxisZ.x + Up * A.AxisZ.y};
        // A position beyond the finite reals is passed over, and the last preview stays.
        if (!std::isfinite(Point.x) || !std::isfinite(Point.y) || !std::isfinite(Point.z))
            break;
        if (Dx == 0 && Dy == 0) // back where it was pressed: the vectors as they were, to the bit
            Cancel(TDrag::Handle);
        else if (Held.Control())
            Session.PreviewPatch(PatchFor(Point));
        else
            Session.PreviewVector(Held.Corner, Held.Role, VectorFor(Held, Point));
        break;
    }
    case TDrag::Probe:
        // Over the patch the probe follows the pointer; off it, it stays.
        if (const std::optional<TPatchPoint> At = PatchPointAt(LatestX, LatestY))
            Session.SetProbeAt(*At);
        break;
    case TDrag::None:
        break;
    }
}

void THandControl::Release(int X, int Y)
{
    if (Drag == TDrag::None)
        return;
    // A move still pending is followed to this final position; with none pending, Follow does
    // nothing.
    LatestX = X;
    LatestY = Y;
    // The drag ends whatever the last drawing raises; its fault is reported
    // once the drag is over.
    std::exception_ptr Fault;
    try {
        Follow();
    } catch (...) {
        Fault = std::current_exception();
    }
    // The drag is closed before the session is called again, so a fault raised by the calls below
    // cannot leave it open.
    const TDrag Ended = Drag;
    Drag = TDrag::None;
    FollowPending = false;
    // A click on the patch, not a turn: the probe goes there.
    if (Ended == TDrag::Turn && !Moved && !Fault && Session.Look().Overlays.Probe)
        if (const std::optional<TPatchPoint> At = PatchPointAt(X, Y))
            Session.SetProbeAt(*At);
    // The previews have already altered the session's patch, so the result is read back from it
    // and handed over together with the value at the press. A drag that changed nothing hands over
    // nothing.
    if (Ended == TDrag::Handle && Held.Control()) {
        const TPatch Now = Session.Patch().Patch();
        if (Now != PatchAtPress)
            Session.SetPatch(PatchAtPress, Now, HandleName(Held));
    } else if (Ended == TDrag::Handle) {
        const TPoint3D Now = Session.Patch().Patch()(Held.Corner, Held.Role);
        // Compared by bits, which tells -0 from 0 where == would not.
        if (std::memcmp(&Now, &VectorAtPress, sizeof Now) != 0)
            Session.SetVector(Held.Corner, Held.Role, VectorAtPress, Now);
    }
    if (Fault)
        std::rethrow_exception(Fault);
}

void THandControl::Cancel()
{
    const TDrag Ended = Drag;
    // Closed first, as in Release, so the drag is over even if putting the values back raises a
    // fault.
    Drag = TDrag::None;
    FollowPending = false;
    Cancel(Ended);
}

// What the drag Ended changed, put back as it was at the press.
void THandControl::Cancel(TDrag Ended)
{
    // Drag itself is left alone, because Follow calls this in the middle of a handle drag when the
    // pointer is back at its start.
    switch (Ended) {
    case TDrag::Turn:
        Session.SetAngles(AlfaAtPress, BetaAtPress);
        break;
    case TDrag::Move:
        Session.SetWorldWindow(X1AtPress, X2AtPress, Y1AtPress);
        break;
    case TDrag::Handle:
        if (Held.Control())
            Session.PreviewPatch(PatchAtPress);
        else
            Session.PreviewVector(Held.Corner, Held.Role, VectorAtPress);
        break;
    case TDrag::Probe:
        Session.SetProbeAt(ProbeAtPress);
        break;
    case TDrag::None:
        break;
    }
}

void THandControl::Zoom(double X, double Y, double Factor)
{
    if (!Session.HasDrawn())
        return;
    double X1, X2, Y1;
    WindowShown(Session, X1, X2, Y1);
    const double PerPixel = (X2 - X1) / Session.Raster().Width();
    // The top edge is not among the fields; it follows from the bottom edge with the same pixel
    // size in both directions. Raster rows are counted down from it.
    const double Y2 = Y1 + Session.Raster().Height() * PerPixel;
    const double WorldX = X1 + X * PerPixel, WorldY = Y2 - Y * PerPixel;
    // Each edge's distance from the point under the pointer is scaled, so that point stays put.
    // With edges 0 and 8, the pointer at 2 and a factor of 0.5, the new edges are 1 and 5, and the
    // pointer is still a quarter of the way across.
    Session.SetWorldWindow(WorldX - (WorldX - X1) * Factor, WorldX + (X2 - WorldX) * Factor,
                           WorldY - (WorldY - Y1) * Factor);
}

// Notches about one raster position are counted from the window the first
// of them began with, and each window is worked out from that one: the same
// notches back return exactly that window. Another position, or a window
// changed in any other way, begins a new count.
void THandControl::ZoomBy(double X, double Y, int Notches)
{
    if (Notches == 0 || !Session.HasDrawn())
        return;
    double X1, X2, Y1;
    WindowShown(Session, X1, X2, Y1);
    // By bits, so a count goes on only from exactly the window the last notch left in the fields.
    const auto Same = [](double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; };
    const bool Continues = Zooming.Known && Same(X, Zooming.X) && Same(Y, Zooming.Y) &&
                           Same(X1, Zooming.Now[0]) && Same(X2, Zooming.Now[1]) && Same(Y1, Zooming.Now[2]);
    if (!Continues)
        Zooming = TZooming{true, X, Y, 0, {X1, X2, Y1}, {X1, X2, Y1}};
    const long long Count = Zooming.Notches + static_cast<long long>(Notches);
    const double* const Base = Zooming.Base;
    double To[3] = {Base[0], Base[1], Base[2]};
    // At a count of 0 the base edges are used untouched; sent through the formula, they could come
    // back with different last bits.
    if (Count != 0) {
        // One power for the whole count: three notches in and one back give ZoomStep to the power
        // -2, not four roundings in a row.
        const Extended Factor = std::pow(Extended(ZoomStep), Extended(-Count));
        const Extended PerPixel = (Extended(Base[1]) - Base[0]) / Session.Raster().Width();
        const Extended Y2 = Base[2] + Session.Raster().Height() * PerPixel;
        const Extended WorldX = Base[0] + X * PerPixel, WorldY = Y2 - Y * PerPixel;
        const auto Fits = [](Extended Value) { return std::isfinite(double(Value)); };
        const Extended New[3] = {WorldX - (WorldX - Base[0]) * Factor, WorldX + (Base[1] - WorldX) * Factor,
                                 WorldY - (WorldY - Base[2]) * Factor};
        for (int I = 0; I < 3; ++I) {
            // An edge too large for a double gives up these notches: the window is left alone and
            // they are not counted.
            if (!Fits(New[I]))
                return;
            To[I] = double(New[I]);
        }
    }
    if (!Session.SetWorldWindow(To[0], To[1], To[2]))
        return;
    // Counted only after the session has accepted the window, so the count keeps describing the
    // window in the fields.
    Zooming.Notches = int(Count);
    // Read back instead of copied from To, because the next call compares with what the fields
    // hold.
    WindowShown(Session, Zooming.Now[0], Zooming.Now[1], Zooming.Now[2]);
}

void THandControl::Wheel(double X, double Y, int Notches)
{
    ZoomBy(X, Y, Notches);
}

bool THandControl::Key(TKey Pressed, TModifiers Keys)
{
    // Tested before HasDrawn, so a drag can be given up even when there is no drawing.
    if (Pressed == TKey::Escape && Drag != TDrag::None) {
        Cancel();
        return true;
    }
    if (!Session.HasDrawn())
        return false;
    const int Step = Keys.Shift ? 5 : 1;
    const int Alfa = Session.Angle(TAngle::Alfa), Beta = Session.Angle(TAngle::Beta);
    const double CentreX = Session.Raster().Width() / 2.0, CentreY = Session.Raster().Height() / 2.0;
    switch (Pressed) {
    // The arrows agree with a drag: Left raises the horizontal angle, as moving the pointer left
    // does, and Down raises the vertical one.
    case TKey::Left: Session.SetAngles(StepHorizontal(Alfa, Step), Beta); return true;
    case TKey::Right: Session.SetAngles(StepHorizontal(Alfa, -Step), Beta); return true;
    case TKey::Up: Session.SetAngles(Alfa, VerticalAngle(Beta - Step, false)); return true;
    case TKey::Down: Session.SetAngles(Alfa, VerticalAngle(Beta + Step, false)); return true;
    // Both zoom keys use the raster's centre and ZoomBy's count, so Plus and then Minus return to
    // the exact window.
    case TKey::Plus: ZoomBy(CentreX, CentreY, 1); return true;
    case TKey::Minus: ZoomBy(CentreX, CentreY, -1); return true;
    case TKey::Home: Session.RestoreStartupView(); return true;
    default: return false;
    }
}

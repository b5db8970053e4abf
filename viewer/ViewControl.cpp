/*
 * Turns mouse and key events into changes of the viewing angles, the world window or a patch
 * vector. eventFilter receives the events of the picture's widget and the key presses of its
 * window. Press picks the kind of drag and stores the starting values, Follow works out each step
 * from those and the latest pointer position, and Release or Cancel ends the drag. Because each
 * step starts from the values at the press, rounding does not add up over a drag. A handle drag
 * shows previews and enters the history once, in Release.
 */
#include "ViewControl.h"

#include "ControlPanel.h"
#include "core/FloatMath.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>

namespace {

constexpr int Reach = 6;        // pixels from a handle that still take it
constexpr double ZoomStep = 1.25; // the world window's scale per wheel notch

// Corner points come before tangents, and HandleAt keeps the earlier of two equally near handles:
// the handle of a zero tangent lies on its corner, and there the corner's point is taken.
const THandle Handles[12] = {
    {{0, 0}, TRole::Point},    {{1, 0}, TRole::Point},    {{0, 1}, TRole::Point},    {{1, 1}, TRole::Point},
    {{0, 0}, TRole::TangentU}, {{1, 0}, TRole::TangentU}, {{0, 1}, TRole::TangentU}, {{1, 1}, TRole::TangentU},
    {{0, 0}, TRole::TangentV}, {{1, 0}, TRole::TangentV}, {{0, 1}, TRole::TangentV}, {{1, 1}, TRole::TangentV},
};

// +1 for a tangent that belongs to parameter value 1, -1 for value 0: the
// picture draws each tangent on the far side of its corner from the patch.
double Side(THandle Handle)
{
    const int Parameter = Handle.Role == TRole::TangentU ? Handle.Corner.u : Handle.Corner.v;
    return Parameter == 1 ? 1 : -1;
}

int NearestMultipleOf5(long long Degrees, int Low, int High)
{
    // Integer division cuts toward zero, so 2 is added away from zero first: 7 becomes 9 / 5 * 5 =
    // 5, and 8 becomes 10.
    const long long Nearest = (Degrees >= 0 ? Degrees + 2 : Degrees - 2) / 5 * 5;
    return int(std::clamp<long long>(Nearest, Low, High));
}

} // namespace

TViewControl::TViewControl(TControl_Panel& Panel, QWidget& Area) : QObject(&Area), Panel(Panel), Area(Area)
{
    Area.setMouseTracking(true);
    Area.installEventFilter(this);
    // Key presses that the focused widget ignores travel up to the window and are caught there.
    // The window is looked up once, so Area must already be inside it.
    Area.window()->installEventFilter(this);
}

int TViewControl::HorizontalAngle(long long Degrees, bool Snap)
{
    // Wraps around a circle of 359 values without 0: 360 gives 1 and 0 gives 359. The + 359 is
    // needed because % keeps the sign of a negative dividend. Snapping stays within 5 to 355, so
    // 358 gives 355.
    const int Turned = int(((Degrees - 1) % 359 + 359) % 359 + 1); // 1 to 359
    return Snap ? NearestMultipleOf5(Turned, 5, 355) : Turned;
}

int TViewControl::VerticalAngle(long long Degrees, bool Snap)
{
    // Held at the ends, not wrapped: 95 gives 89, or 85 with Snap.
    const int Held = int(std::clamp<long long>(Degrees, 1, 89));
    return Snap ? NearestMultipleOf5(Held, 5, 85) : Held;
}

QString TViewControl::HandleName(THandle Handle)
{
    const QString What = Handle.Role == TRole::Point      ? "point"
                         : Handle.Role == TRole::TangentU ? "tangent along u"
                                                          : "tangent along v";
    return QString("%1 at (%2, %3)").arg(What).arg(Handle.Corner.u).arg(Handle.Corner.v);
}

TPoint3D TViewControl::HandlePoint(THandle Handle) const
{
    const TPatch& Table = Panel.Scene().Coefficients();
    const TPoint3D Corner = Table(Handle.Corner, TRole::Point);
    if (Handle.Role == TRole::Point)
        return Corner;
    const TPoint3D Vector = Table(Handle.Corner, Handle.Role);
    const double Sign = Side(Handle);
    return {Corner.x + Sign * Vector.x, Corner.y + Sign * Vector.y, Corner.z + Sign * Vector.z};
}

// The inverse of HandlePoint. With a corner at x = 2 and a tangent of 3 at parameter value 0, the
// handle lies at 2 - 3 = -1, and from there -(-1 - 2) gives 3 again.
TPoint3D TViewControl::VectorFor(THandle Handle, TPoint3D Point) const
{
    if (Handle.Role == TRole::Point)
        return Point;
    const TPoint3D Corner = Panel.PatchInUse().Patch()(Handle.Corner, TRole::Point);
    const double Sign = Side(Handle);
    return {Sign * (Point.x - Corner.x), Sign * (Point.y - Corner.y), Sign * (Point.z - Corner.z)};
}

std::optional<THandle> TViewControl::HandleAt(QPoint Position) const
{
    if (!Panel.HasDrawn())
        return std::nullopt;
    const TDraw3D& View = Panel.Scene().View;
    std::optional<THandle> Found;
    long long Best = 0;
    for (const THandle& Handle : Handles) {
        // Caught for each handle, so that one whose projection fails does not stop the search
        // among the others.
        try {
            TPoint2D Q;
            View.Project(HandlePoint(Handle), Q);
            const long long Dx = View.ScreenX(Q.x) - Position.x(), Dy = View.ScreenY(Q.y) - Position.y();
            const long long Distance = Dx * Dx + Dy * Dy;
            if (Distance <= Reach * Reach && (!Found || Distance < Best)) {
                Found = Handle;
                Best = Distance;
            }
        } catch (const EFloatError&) {
            // a handle that cannot be placed cannot be taken
        }
    }
    return Found;
}

void TViewControl::Hover(QPoint At)
{
    const std::optional<THandle> Handle = HandleAt(At);
    Area.setCursor(Handle ? Qt::OpenHandCursor : Qt::ArrowCursor);
    Area.setToolTip(Handle ? HandleName(*Handle) : QString());
}

void TViewControl::Press(QPoint At, Qt::MouseButton Button, Qt::KeyboardModifiers Keys)
{
    // A second button pressed during a drag changes nothing, so the starting values stay those of
    // the first press.
    if (Drag != TDrag::None || !Panel.HasDrawn())
        return;
    Start = Latest = At;
    Modifiers = Keys;
    const bool Left = Button == Qt::LeftButton;
    if (Left && !(Keys & Qt::ShiftModifier)) {
        if (const std::optional<THandle> Handle = HandleAt(At)) {
            Drag = TDrag::Handle;
            Held = *Handle;
            VectorAtPress = Panel.PatchInUse().Patch()(Held.Corner, Held.Role);
            PointAtPress = HandlePoint(Held);
            Area.setCursor(Qt::ClosedHandCursor);
            return;
        }
        Drag = TDrag::Turn;
        AlfaAtPress = Panel.AlfaShown();
        BetaAtPress = Panel.BetaShown();
        return;
    }
    if ((Left && (Keys & Qt::ShiftModifier)) || Button == Qt::MiddleButton) {
        if (Panel.WorldWindowShown(X1AtPress, X2AtPress, Y1AtPress))
            Drag = TDrag::Move;
    }
}

// Draws for the latest position of the pointer since the press.
void TViewControl::Follow()
{
    FollowPending = false;
    const int Dx = Latest.x() - Start.x(), Dy = Latest.y() - Start.y();
    switch (Drag) {
    case TDrag::Turn: {
        // Moving right turns the patch's front to the right, which is a
        // smaller horizontal angle; moving down tips it down, which is a
        // larger vertical angle.
        const bool Snap = Modifiers & Qt::ControlModifier;
        Panel.SetAngles(HorizontalAngle(AlfaAtPress - Degrees(Dx), Snap),
                        VerticalAngle(BetaAtPress + Degrees(Dy), Snap));
        break;
    }
    case TDrag::Move: {
        // World units per pixel. The window moves against the pointer so that the picture goes
        // with it: with 0 to 10 shown over 500 pixels, a drag of 50 to the right gives -1 to 9.
        const double PerPixel = (X2AtPress - X1AtPress) / Panel.Raster().Width();
        Panel.SetWorldWindow(X1AtPress - Dx * PerPixel, X2AtPress - Dx * PerPixel,
                             Y1AtPress + Dy * PerPixel);
        break;
    }
    case TDrag::Handle: {
        // The point moves in the plane through it parallel to the picture:
        // along the space directions whose images are the picture's right and
        // up, as far as the pointer moved in world units.
        const TDraw3D& View = Panel.Scene().View;
        // The x parts of the three axes together give the space direction for right, the y parts
        // the one for up.
        const TAxonometry& A = View.Axonometry;
        const double Right = Dx / View.Window.ScaleX, Up = -Dy / View.Window.ScaleY;
        const TPoint3D Point{PointAtPress.x + Right * A.AxisX.x + Up * A.AxisX.y,
                             PointAtPress.y + Right * A.AxisY.x + Up * A.AxisY.y,
                             PointAtPress.z + Right * A.AxisZ.x + Up * A.AxisZ.y};
        if (std::isfinite(Point.x) && std::isfinite(Point.y) && std::isfinite(Point.z))
            Panel.PatchInUse().Preview(Held.Corner, Held.Role, VectorFor(Held, Point));
        break;
    }
    case TDrag::None:
        break;
    }
}

void TViewControl::Release()
{
    // A move still waiting for its timer is applied now, or the vector read below would miss the
    // last step.
    if (FollowPending)
        Follow();
    if (Drag == TDrag::Handle) {
        TPatchInUse& Patch = Panel.PatchInUse();
        const TPoint3D Now = Patch.Patch()(Held.Corner, Held.Role);
        // Compared bit for bit: a click that moved nothing makes no step in the history. The
        // previews have already changed the patch, so SetVector is told the vector at the press as
        // the old one.
        if (std::memcmp(&Now, &VectorAtPress, sizeof Now) != 0)
            Patch.SetVector(Held.Corner, Held.Role, VectorAtPress, Now);
    }
    Drag = TDrag::None;
    Hover(Latest);
}

// Escape during a drag: everything as it was at the press.
void TViewControl::Cancel()
{
    switch (Drag) {
    case TDrag::Turn:
        Panel.SetAngles(AlfaAtPress, BetaAtPress);
        break;
    case TDrag::Move:
        Panel.SetWorldWindow(X1AtPress, X2AtPress, Y1AtPress);
        break;
    case TDrag::Handle:
        Panel.PatchInUse().Preview(Held.Corner, Held.Role, VectorAtPress);
        break;
    case TDrag::None:
        break;
    }
    Drag = TDrag::None;
    // The timer already queued still fires; with this cleared it does nothing.
    FollowPending = false;
}

// Scales the world window by Factor about a raster position: the world point
// there stays there.
void TViewControl::Zoom(QPointF About, double Factor)
{
    double X1, X2, Y1;
    if (!Panel.HasDrawn() || !Panel.WorldWindowShown(X1, X2, Y1))
        return;
    const double PerPixel = (X2 - X1) / Panel.Raster().Width();
    const double Y2 = Y1 + Panel.Raster().Height() * PerPixel;
    const double X = X1 + About.x() * PerPixel, Y = Y2 - About.y() * PerPixel;
    // Each edge's distance from the fixed point is multiplied by Factor. With 0 to 10 over 500
    // pixels, pixel 100 is at 2; a factor of 0.8 gives 0.4 to 8.4, where pixel 100 is 0.4 + 100 *
    // 0.016 = 2 again.
    Panel.SetWorldWindow(X - (X - X1) * Factor, X + (X2 - X) * Factor, Y - (Y - Y1) * Factor);
}

QPointF TViewControl::Centre() const
{
    return {Panel.Raster().Width() / 2.0, Panel.Raster().Height() / 2.0};
}

bool TViewControl::Key(int KeyCode, Qt::KeyboardModifiers Keys)
{
    // Comes before the test for a drawn picture, so that test cannot keep a drag from being given
    // up.
    if (KeyCode == Qt::Key_Escape && Drag != TDrag::None) {
        Cancel();
        return true;
    }
    if (!Panel.HasDrawn())
        return false;
    const int Step = Keys & Qt::ShiftModifier ? 5 : 1;
    const int Alfa = Panel.AlfaShown(), Beta = Panel.BetaShown();
    switch (KeyCode) {
    // The arrows turn the patch the way a drag does. The angle functions wrap or hold the sum: 357
    // + 5 gives 3 across and 87 + 5 gives 89 down.
    case Qt::Key_Left: Panel.SetAngles(HorizontalAngle(Alfa + Step, false), Beta); return true;
    case Qt::Key_Right: Panel.SetAngles(HorizontalAngle(Alfa - Step, false), Beta); return true;
    case Qt::Key_Up: Panel.SetAngles(Alfa, VerticalAngle(Beta - Step, false)); return true;
    case Qt::Key_Down: Panel.SetAngles(Alfa, VerticalAngle(Beta + Step, false)); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: Zoom(Centre(), 1 / ZoomStep); return true;
    case Qt::Key_Minus: Zoom(Centre(), ZoomStep); return true;
    case Qt::Key_Home: Panel.RestoreStartupView(); return true;
    default: return false;
    }
}

bool TViewControl::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Area.window()) {
        if (Event->type() == QEvent::KeyPress) {
            auto* const Press = static_cast<QKeyEvent*>(Event);
            return Key(Press->key(), Press->modifiers());
        }
        return false;
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* const Mouse = static_cast<QMouseEvent*>(Event);
        Press(Mouse->position().toPoint(), Mouse->button(), Mouse->modifiers());
        return Drag != TDrag::None;
    }
    case QEvent::MouseMove: {
        auto* const Mouse = static_cast<QMouseEvent*>(Event);
        Latest = Mouse->position().toPoint();
        if (Drag == TDrag::None) {
            Hover(Latest);
            return false;
        }
        Modifiers = Mouse->modifiers();
        // Moves that arrive before the timer fires share it, and Follow draws once for the newest
        // position. Release or Cancel may have come in between, so the flag is tested again.
        if (!FollowPending) {
            FollowPending = true;
            QTimer::singleShot(0, this, [this] {
                if (FollowPending)
                    Follow();
            });
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (Drag == TDrag::None)
            return false;
        Latest = static_cast<QMouseEvent*>(Event)->position().toPoint();
        Release();
        return true;
    case QEvent::Wheel: {
        auto* const Wheel = static_cast<QWheelEvent*>(Event);
        // Qt counts 120 for a wheel notch. A positive count gives a factor below 1, which zooms
        // in: two notches make 1 / (1.25 * 1.25) = 0.64.
        const int Notches = Wheel->angleDelta().y() / 120;
        if (Notches != 0)
            Zoom(Wheel->position(), std::pow(ZoomStep, -Notches));
        return true;
    }
    default:
        return false;
    }
}

// Turning and moving the view by hand, and dragging the patch's handles, on
// the view window's raster area:
// - a left-button drag away from a handle turns the view: one degree per two
//   pixels since the press, horizontal movement the horizontal angle (round
//   the full turn, 1 to 359), vertical movement the vertical angle (1 to 89);
//   with Ctrl the angles snap to multiples of 5;
// - the wheel scales the world window about the point under the pointer,
//   1.25 times a notch; a middle-button drag, or Shift with the left button,
//   moves it;
// - the arrow keys turn by 1 degree (5 with Shift), + and - zoom about the
//   centre, Home brings back the start-up view;
// - the four corner points and the eight tangent tips are handles: a drag
//   moves the point in the plane through it parallel to the picture, as one
//   step of the patch's history; Escape puts it back.
// Everything goes through the control panel's own fields, so the panel always
// shows what is drawn. Pointer moves are coalesced: only the latest is drawn.
#pragma once

#include "PatchInUse.h"

#include <QObject>
#include <QPoint>
#include <optional>

class TControl_Panel;
class QWidget;

// One handle: a corner point, or the tip of a tangent vector.
struct THandle {
    TCorner Corner;
    TRole Role; // Point, TangentU or TangentV
};

class TViewControl : public QObject {
    Q_OBJECT
public:
    TViewControl(TControl_Panel& Panel, QWidget& Area);

    // The handle within 6 pixels of a raster position, the nearest first.
    std::optional<THandle> HandleAt(QPoint Position) const;
    // Its name, as its tool tip shows it: "tangent along v at (0, 1)".
    static QString HandleName(THandle Handle);

    // The number of whole degrees a movement of Pixels turns by.
    static int Degrees(int Pixels) { return Pixels / 2; }
    // A horizontal angle brought into 1 to 359, and a vertical one into 1 to
    // 89; with Snap, to the nearest multiple of 5 within those.
    static int HorizontalAngle(long long Degrees, bool Snap);
    static int VerticalAngle(long long Degrees, bool Snap);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TDrag { None, Turn, Move, Handle };
    void Press(QPoint At, Qt::MouseButton Button, Qt::KeyboardModifiers Keys);
    void Follow(); // the latest pointer position, drawn
    void Release();
    void Cancel();
    void Zoom(QPointF About, double Factor);
    QPointF Centre() const; // of the raster
    void Hover(QPoint At);
    bool Key(int KeyCode, Qt::KeyboardModifiers Keys);
    // The handle's point in space, from the patch.
    TPoint3D HandlePoint(THandle Handle) const;
    // The handle's vector for a new position of its point.
    TPoint3D VectorFor(THandle Handle, TPoint3D Point) const;

    TControl_Panel& Panel;
    QWidget& Area;
    TDrag Drag = TDrag::None;
    QPoint Start, Latest;
    bool FollowPending = false;
    Qt::KeyboardModifiers Modifiers;
    int AlfaAtPress = 0, BetaAtPress = 0;
    double X1AtPress = 0, X2AtPress = 0, Y1AtPress = 0;
    THandle Held{};
    TPoint3D VectorAtPress{}, PointAtPress{};
};

/*
 * Filters the events of the raster area and of the window around it, and translates Qt's buttons,
 * keys and modifiers for the hand control. Keys are taken from the window, mouse and wheel events
 * from the area. Moves during a drag are noted at once and followed later from a zero timer; other
 * moves only update cursor and tool tip. The filter's result decides whether Qt still delivers the
 * event to its widget.
 */
#include "HandInput.h"

#include "Model.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

namespace {

TModifiers ModifiersOf(Qt::KeyboardModifiers Keys)
{
    return {bool(Keys & Qt::ShiftModifier), bool(Keys & Qt::ControlModifier)};
}

TKey KeyOf(int Code)
{
    switch (Code) {
    case Qt::Key_Left: return TKey::Left;
    case Qt::Key_Right: return TKey::Right;
    case Qt::Key_Up: return TKey::Up;
    case Qt::Key_Down: return TKey::Down;
    case Qt::Key_Plus:
    // Plus is the shifted equals key on many keyboards, so it works there without Shift too.
    case Qt::Key_Equal: return TKey::Plus;
    case Qt::Key_Minus: return TKey::Minus;
    case Qt::Key_Home: return TKey::Home;
    case Qt::Key_Escape: return TKey::Escape;
    default: return TKey::Other;
    }
}

} // namespace

// Area is the parent and deletes this object with itself. It must already sit in its window, as
// the filter is installed on window() once.
THandInput::THandInput(TModel& Model, QWidget& Area) : QObject(&Area), Model(Model), Area(Area)
{
    // Without tracking, moves arrive only while a button is held, and Hover would not follow the
    // free pointer.
    Area.setMouseTracking(true);
    Area.installEventFilter(this);
    Area.window()->installEventFilter(this);
}

void THandInput::Hover(QPoint At)
{
    const std::optional<THandle> Handle = Model.Hands().HandleAt(At.x(), At.y());
    Area.setCursor(Handle ? Qt::OpenHandCursor : Qt::ArrowCursor);
    Area.setToolTip(Handle ? QString::fromStdString(THandControl::HandleName(*Handle)) : QString());
}

bool THandInput::eventFilter(QObject* Watched, QEvent* Event)
{
    THandControl& Hands = Model.Hands();
    if (Watched == Area.window()) {
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto* const Press = static_cast<QKeyEvent*>(Event);
        bool Used = false;
        // Used stays false if the command raises an error, and the key then goes on to the window.
        Model.Call([&] { Used = Hands.Key(KeyOf(Press->key()), ModifiersOf(Press->modifiers())); });
        return Used;
    }
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* const Mouse = static_cast<QMouseEvent*>(Event);
        const QPoint At = Mouse->position().toPoint();
        // Any button but left and middle counts as Right, side buttons included.
        const TMouseButton Button = Mouse->button() == Qt::LeftButton     ? TMouseButton::Left
                                    : Mouse->button() == Qt::MiddleButton ? TMouseButton::Middle
                                                                           : TMouseButton::Right;
        const bool Began = Hands.Press(At.x(), At.y(), Button, ModifiersOf(Mouse->modifiers()));
        if (Hands.Dragging() == TDrag::Handle || Hands.Dragging() == TDrag::Probe)
            Area.setCursor(Qt::ClosedHandCursor);
        return Began;
    }
    case QEvent::MouseMove: {
        auto* const Mouse = static_cast<QMouseEvent*>(Event);
        const QPoint At = Mouse->position().toPoint();
        // Asked before Move notes the new position: if a follow is already due, its timer is
        // waiting and will take the latest position.
        const bool WasDue = Hands.FollowDue();
        if (!Hands.Move(At.x(), At.y(), ModifiersOf(Mouse->modifiers()))) {
            Hover(At);
            return false;
        }
        // A zero timer fires after the waiting events are handled, so three queued moves start one
        // timer and are drawn once, at the third position.
        if (!WasDue)
            QTimer::singleShot(0, this, [this] { Model.Call([this] { Model.Hands().Follow(); }); });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (Hands.Dragging() == TDrag::None)
            return false;
        const QPoint At = static_cast<QMouseEvent*>(Event)->position().toPoint();
        Model.Call([&] { Hands.Release(At.x(), At.y()); });
        Hover(At);
        return true;
    }
    case QEvent::Wheel: {
        auto* const Wheel = static_cast<QWheelEvent*>(Event);
        const QPointF At = Wheel->position();
        // A wheel notch is 120 units: 240 gives 2 steps, -120 gives -1, and a delta of 60
        // truncates to 0.
        Model.Call([&] { Hands.Wheel(At.x(), At.y(), Wheel->angleDelta().y() / 120); });
        return true;
    }
    default:
        return false;
    }
}

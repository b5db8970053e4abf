#include "HeldKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<THeldKey> TheWatcher;

} // namespace

THeldKey::THeldKey(QObject* Parent) : QObject(Parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void THeldKey::Watch()
{
    if (!TheWatcher && QCoreApplication::instance())
        TheWatcher = new THeldKey(QCoreApplication::instance());
}

QWidget* THeldKey::Receiving()
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

bool THeldKey::Repeats(const QKeyEvent* Event, const QWidget* Control)
{
    // Told as it came to the control with the focus; a press sent straight
    // to another control has only its own mark.
    if (TheWatcher && Control == Receiving() && Event == TheWatcher->Told)
        return TheWatcher->ToldRepeats;
    return Event->isAutoRepeat();
}

void THeldKey::Press(const QKeyEvent* Event)
{
    const int Key = Event->key();
    ToldRepeats = Event->isAutoRepeat() || Held == Key || (Released == Key && Event->timestamp() == ReleasedAt);
    Told = Event;
    Held = Key;
    Released = 0;
}

void THeldKey::Release(const QKeyEvent* Event)
{
    if (Event->isAutoRepeat() || Event->key() != Held)
        return;
    Held = 0;
    Released = Event->key();
    ReleasedAt = Event->timestamp();
}

// Each key event once, as it comes to the control with the focus (or to the
// active window, with none): not again as it goes on to the control's
// parents. A program that loses the keyboard may not see a release, so
// nothing is held then.
bool THeldKey::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (Watched != Receiving())
            break;
        const auto* const Key = static_cast<const QKeyEvent*>(Event);
        if (Event->type() == QEvent::KeyPress)
            Press(Key);
        else
            Release(Key);
        break;
    }
    case QEvent::ApplicationDeactivate:
        Held = Released = 0;
        break;
    default:
        break;
    }
    return false;
}

/*
 * Watches the whole application for ShortcutOverride, the event by which Qt asks the focused
 * widget whether it wants a key before trying shortcuts, and answers for line edits when the key
 * is listed.
 */
#include "ShortcutsOverEdits.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <utility>

TShortcutsOverEdits::TShortcutsOverEdits(QList<QKeySequence> Keys, QObject* Parent)
    : QObject(Parent), Keys(std::move(Keys))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool TShortcutsOverEdits::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::ShortcutOverride || !qobject_cast<QLineEdit*>(Watched))
        return false;
    auto* const Press = static_cast<QKeyEvent*>(Event);
    const QKeySequence Pressed(Press->keyCombination());
    for (const QKeySequence& Key : Keys) {
        if (Key == Pressed) {
            // Not overridden: the window's shortcut takes the key.
            Event->ignore();
            // True keeps the event from the line edit, which would otherwise accept it and so
            // claim the key.
            return true;
        }
    }
    return false;
}

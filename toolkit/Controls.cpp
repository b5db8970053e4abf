/*
 * Supplies the panel's font and controls, and settles who gets a key or a focus change: TExitEdit
 * listens to the application's focus signal, TButton handles its own events before QPushButton
 * does, and TShortcutsOverEdits filters events before they reach a line edit.
 */
#include "Controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

QFont PanelFont(int Pixels)
{
    QFont Font("Sans Serif");
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(Pixels);
    Font.setStretch(QFont::Condensed);
    return Font;
}

TExitEdit::TExitEdit(const QString& Text, QWidget* Parent) : QLineEdit(Text, Parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        // Now is null when no control of the program takes the focus, as on losing activation, so
        // Exited is not sent then.
        if (Old == this && Now && Now != this && Now->window() == window())
            emit Exited();
    });
}

TButton::TButton(const QString& Caption, QWidget* Parent) : QPushButton(Caption, Parent)
{
    setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* Event)
{
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !Event->isAutoRepeat()) {
        Event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(Event);
}

void TButton::mousePressEvent(QMouseEvent* Event)
{
    // The event names the button pressed, mouseButtons() those still down: a mismatch means the
    // release came first.
    if (Event->button() == Qt::LeftButton && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        Event->accept();
        return;
    }
    QPushButton::mousePressEvent(Event);
}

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
            // Returning true keeps the event from the line edit, which could accept it and so
            // claim the key.
            return true;
        }
    }
    return false;
}

/*
 * Turns Enter into a click and drops stale left presses, leaving other keys and buttons to
 * QPushButton.
 */
#include "Button.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TButton::TButton(const QString& Caption, QWidget* Parent) : QPushButton(Caption, Parent)
{
    setAutoDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* Event)
{
    // A held Enter clicks once: its auto-repeats go on to the base class.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !Event->isAutoRepeat()) {
        Event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(Event);
}

void TButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        Event->accept();
        return;
    }
    QPushButton::mousePressEvent(Event);
}

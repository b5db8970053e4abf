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
    if (Event->button() == Qt::LeftButton && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) {
        Event->accept();
        return;
    }
    QPushButton::mousePressEvent(Event);
}

#include "Controls.h"

#include <QApplication>

QFont DesignFont(int Height)
{
    QFont Font("Sans Serif");
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(-Height);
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

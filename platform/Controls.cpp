#include "Controls.h"

#include "Application.h"

#include <QApplication>

QFont DesignFont(int Height)
{
    QFont Font("Sans Serif");
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(-Height);
    // The design's face is a narrow one: condensed, the system's sans-serif
    // keeps every caption within the place the design gives it.
    Font.setStretch(QFont::Condensed);
    return Font;
}

TButton::TButton(QWidget* Parent, const QString& Caption) : QPushButton(Caption, Parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            Application.Call(OnClick);
    });
}

TEdit::TEdit(QWidget* Parent, const QString& Text) : QLineEdit(Text, Parent)
{
    // Reacting after the focus has moved keeps the handler, and any error box
    // it shows, out of Qt's focus change itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        if (Old == this && Now && Now != this && Now->window() == window() && OnExit)
            Application.Call(OnExit);
    });
}

TStaticText::TStaticText(QWidget* Parent, const QString& Caption) : QLabel(Caption, Parent)
{
    setFont(DesignFont(-15));
    setFocusPolicy(Qt::NoFocus);
}

void Place(QWidget* Control, int Left, int Top, int Width, int Height)
{
    Control->setGeometry(Left, Top, Width, Height);
}

// The control panel's plain controls, with events in the program's style: a
// handler property that the form sets and the control calls through the
// application's error guard.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

using TNotifyEvent = std::function<void()>;

// Font as the design names it: the system's sans-serif at Height pixels
// (the design gives heights as negative numbers).
QFont DesignFont(int Height);

class TButton : public QPushButton {
public:
    TButton(QWidget* Parent, const QString& Caption);
    TNotifyEvent OnClick;
};

// A single-line edit. OnExit fires when the keyboard focus moves from it to
// another control of the same window; not when its window loses activation,
// nor when the focus comes back to it.
class TEdit : public QLineEdit {
public:
    TEdit(QWidget* Parent, const QString& Text);
    TNotifyEvent OnExit;
};

class TStaticText : public QLabel {
public:
    TStaticText(QWidget* Parent, const QString& Caption);
};

// Places a control as the design does: left, top, width, height.
void Place(QWidget* Control, int Left, int Top, int Width, int Height);

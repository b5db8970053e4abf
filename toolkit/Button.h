// The control panel's push button.
#pragma once

#include <QPushButton>

// A push button that Enter presses as well as Space, when it has the focus.
// A mouse press that arrives after its button was already released (an error
// box opened by the focus moving to the button took the release) is ignored,
// so the button is not left drawn pressed.
class TButton : public QPushButton {
    Q_OBJECT
public:
    TButton(const QString& Caption, QWidget* Parent);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
};

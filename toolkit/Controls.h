// The control panel's font, its push button and its edit that reports being
// left.
#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QLineEdit>
#include <QPushButton>

// The system's sans-serif, Pixels high, condensed: the captions keep within
// their places.
QFont PanelFont(int Pixels);

// A single-line edit that emits Exited when the keyboard focus moves from it
// to another control of the same window; not when its window loses
// activation, nor when the focus comes back to it. Exited comes after the
// focus change is complete, so a handler may open an error box.
class TExitEdit : public QLineEdit {
    Q_OBJECT
public:
    TExitEdit(const QString& Text, QWidget* Parent);

signals:
    void Exited();
};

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

// Lets the given keys through every line edit of the program to the
// shortcuts of the window it is in: a line edit otherwise takes Ctrl+Z and
// its like for undoing its own text. Installed on the application.
class TShortcutsOverEdits : public QObject {
    Q_OBJECT
public:
    TShortcutsOverEdits(QList<QKeySequence> Keys, QObject* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QList<QKeySequence> Keys;
};

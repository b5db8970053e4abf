// Which key is held down, whichever of the program's windows gets its
// presses and its release: a held key's repeats are told from new presses
// even when the focus leaves the control the key was first pressed in and
// comes back during the hold, as when an error box opens and is answered
// while the key is down. A window system may mark a repeat as such, send no
// release between repeats, or send a release and a press at the same moment
// for each repeat; each of them is a repeat.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

class THeldKey : public QObject {
    Q_OBJECT
public:
    // Starts watching the keys the application's controls get; once is
    // enough, and later calls do nothing. Called before the first press a
    // control asks about.
    static void Watch();
    // Whether Press, a key press being delivered to Control now, repeats a
    // key held down since an earlier press. Key events are watched as they
    // come to the control with the focus, as the window system sends them;
    // a press sent straight to another control is a repeat only when
    // marked as one.
    static bool Repeats(const QKeyEvent* Press, const QWidget* Control);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit THeldKey(QObject* Parent);
    // What key events come to first: the control with the focus, or the
    // active window when none has it.
    static QWidget* Receiving();
    // A press, told a repeat or not; a release.
    void Press(const QKeyEvent* Event);
    void Release(const QKeyEvent* Event);
    // The press delivered now, and whether it repeats.
    const QKeyEvent* Told = nullptr;
    bool ToldRepeats = false;
    // The key pressed last and not released since; the key released last,
    // and when.
    int Held = 0;
    int Released = 0;
    unsigned long long ReleasedAt = 0;
};

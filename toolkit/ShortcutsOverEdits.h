// Window shortcuts that reach through line edits.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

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

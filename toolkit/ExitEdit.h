// The line edit that reports being left.
#pragma once

#include <QLineEdit>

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

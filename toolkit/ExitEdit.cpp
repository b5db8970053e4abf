/*
 * Listens to the application-wide focus signal and emits Exited only for moves within one window.
 */
#include "ExitEdit.h"

#include <QApplication>

TExitEdit::TExitEdit(const QString& Text, QWidget* Parent) : QLineEdit(Text, Parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
        if (Old == this && Now && Now != this && Now->window() == window())
            emit Exited();
    });
}

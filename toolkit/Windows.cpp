#include "Windows.h"

#include <QLayout>
#include <QWidget>
#include <QWindow>

void MakeOwned(QWidget* Window, QWidget* Owner)
{
    const QSize Size = Window->size();
    // A window of the dialog type, as only those carry the owner's
    // transient-for hint to the window manager, with the buttons of a main
    // window.
    Window->setParent(Owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                 | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Window->resize(Size);
    Window->setAttribute(Qt::WA_QuitOnClose, false);
    // Owned at the window manager too: minimised and restored with the
    // owner, and no task-bar entry of its own.
    Owner->winId();
    Window->winId();
    Window->windowHandle()->setTransientParent(Owner->windowHandle());
}

void ShowFirst(QWidget* Window, QWidget* Owner)
{
    // Where the window's frame goes, as its constructor placed it.
    const QPoint Position = Window->pos();
    if (Owner)
        MakeOwned(Window, Owner);
    // The layout settles the window's size first: a later change of size
    // would place the window by its client area again.
    if (Window->layout())
        Window->layout()->activate();
    Window->winId();
    Window->windowHandle()->setFramePosition(Position);
    Window->show();
    Window->activateWindow(); // the window shown last is the active one
}

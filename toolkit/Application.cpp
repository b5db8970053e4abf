#include "Application.h"

#include "core/ErrorText.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QWindow>
#include <new>
#include <stdexcept>
#include <cstdlib>

TApplication Application;

QString TApplication::Title() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TApplication::Completed(QWidget* Form)
{
    // Where the window's frame goes, as its constructor placed it.
    const QPoint Position = Form->pos();
    if (!MainForm) {
        MainForm = Form;
    } else if (Form != MainForm) {
        Own(Form);
    }
    // The layout settles the window's size first: a later change of size
    // would place the window by its client area again.
    if (Form->layout())
        Form->layout()->activate();
    Form->winId();
    Form->windowHandle()->setFramePosition(Position);
    Form->show();
    Form->activateWindow(); // the window shown last is the active one
}

void TApplication::Own(QWidget* Form)
{
    const QSize Size = Form->size();
    // A window of the dialog type, as only those carry the owner's
    // transient-for hint to the window manager, with the buttons of a main
    // window.
    Form->setParent(MainForm, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    Form->resize(Size);
    Form->setAttribute(Qt::WA_QuitOnClose, false);
    // Owned at the window manager too: minimised and restored with the main
    // window, and no task-bar entry of its own.
    MainForm->winId();
    Form->winId();
    Form->windowHandle()->setTransientParent(MainForm->windowHandle());
}

void TApplication::Call(const std::function<void()>& Command) noexcept
{
    try {
        Command();
    } catch (const std::bad_alloc&) {
        // Said in the program's words, not the library's ("std::bad_alloc").
        ShowException(std::runtime_error("not enough memory to finish the command"));
    } catch (const std::exception& Error) {
        ShowException(Error);
    }
}

QString ErrorText(const char* Message)
{
    return QString::fromStdString(ErrorText(std::string(Message)));
}

void TApplication::ShowException(const std::exception& Error)
{
    const QString Text = ErrorText(Error.what());
    if (ReportError) {
        ReportError(Text);
        return;
    }
    // Owned by the window the error came from, and centred on it.
    QWidget* Owner = QApplication::activeWindow();
    if (!Owner)
        Owner = MainForm;
    QMessageBox Box(QMessageBox::Critical, Title(), Text, QMessageBox::Ok, Owner);
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

void TApplication::Terminate(int ExitCode)
{
    if (Ending) {
        Ending(ExitCode);
        return;
    }
    std::exit(ExitCode);
}

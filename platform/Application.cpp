/*
 * Keeps the program's forms together and guards its event handlers. Completed makes the first form
 * it gets the main one and ties later forms to it; Run then hands control to Qt's event loop.
 * Handlers go through Call, whose catch passes the error to ShowException, and from there to
 * ReportError if set, else to a message box.
 */
#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdlib>

TApplication Application;

QString TApplication::Title() const
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void TApplication::Completed(QWidget* Form)
{
    if (!MainForm) {
        MainForm = Form;
    } else if (Form != MainForm) {
        // Owned by the main window: minimized with it, and closing it only
        // hides it.
        const QPoint Position = Form->pos();
        const QSize Size = Form->size();
        // Qt's setParent hides the widget and moves it to the new parent's origin, so position and
        // size are saved before it and show() must follow.
        Form->setParent(MainForm, Qt::Window);
        Form->move(Position);
        Form->resize(Size);
        Form->setAttribute(Qt::WA_QuitOnClose, false);
    }
    Form->show();
    Form->activateWindow(); // the form shown last is the active one
}

int TApplication::Run()
{
    return QApplication::exec();
}

void TApplication::Call(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Error) {
        ShowException(Error);
    }
}

QString ErrorText(const char* Message)
{
    QString Text = QString::fromUtf8(Message);
    if (!Text.endsWith('.'))
        Text += '.';
    return Text;
}

void TApplication::ShowException(const std::exception& Error)
{
    const QString Text = ErrorText(Error.what());
    if (ReportError) {
        ReportError(Text);
        return;
    }
    QMessageBox Box(QMessageBox::Critical, Title(), Text, QMessageBox::Ok);
    Box.exec();
}

void TApplication::Terminate(int ExitCode)
{
    std::exit(ExitCode);
}

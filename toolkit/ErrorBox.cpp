#include "ErrorBox.h"

#include "core/arithmetic/ErrorText.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <new>
#include <stdexcept>

std::function<void(const QString& Text)> ErrorBoxStandIn;

namespace {

// The main window: the window of its own type that no other window owns (the
// program's other windows are owned by it).
QWidget* MainWindow()
{
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (!Window->parentWidget() && Window->windowType() == Qt::Window && Window->isVisible())
            return Window;
    return nullptr;
}

} // namespace

void RunCommand(const std::function<void()>& Command) noexcept
{
    try {
        Command();
    } catch (const std::bad_alloc&) {
        // Said in the program's words, not the library's ("std::bad_alloc").
        ShowError(std::runtime_error("not enough memory to finish the command"));
    } catch (const std::exception& Error) {
        ShowError(Error);
    }
}

QString ErrorText(const char* Message)
{
    return QString::fromStdString(ErrorText(std::string(Message)));
}

void ShowError(const std::exception& Error)
{
    const QString Text = ErrorText(Error.what());
    if (ErrorBoxStandIn) {
        ErrorBoxStandIn(Text);
        return;
    }
    // Owned by the window the error came from, and centred on it.
    QWidget* Owner = QApplication::activeWindow();
    if (!Owner)
        Owner = MainWindow();
    const QString Title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QMessageBox Box(QMessageBox::Critical, Title, Text, QMessageBox::Ok, Owner);
    Box.setTextFormat(Qt::PlainText);
    Box.exec();
}

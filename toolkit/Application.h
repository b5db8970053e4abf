// The program's windows and its error box: the first window to be completed
// becomes the main window (closing it ends the program, and later windows
// belong to it), and an exception that escapes a command is shown in an error
// box, after which the program goes on with the next event.
#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class TApplication {
public:
    // Closing the main window ends the program.
    QWidget* MainForm = nullptr;

    // The caption of the error boxes: the executable's name.
    QString Title() const;

    // Makes a window with its constructor and shows it: the first window
    // completed becomes the main window, each later one is owned by it (it
    // goes with the main window when that is minimised, and closing it only
    // hides it). A window whose constructor makes another completes after it.
    template <class TForm, class... TArgs>
    TForm* CreateForm(TArgs&&... Args)
    {
        TForm* const Form = new TForm(std::forward<TArgs>(Args)...);
        Completed(Form);
        return Form;
    }

    // Runs a command. An exception it raises ends it there and is reported;
    // nothing unwinds into the caller, which may be Qt's own code.
    void Call(const std::function<void()>& Command) noexcept;

    // Reports an error: by default the error box, the message as plain text.
    void ShowException(const std::exception& Error);

    // Where errors go instead of the box; tests record them here.
    std::function<void(const QString& Text)> ReportError;

    // Ends the process at once with ExitCode, or hands ExitCode to Ending
    // when it is set (and then returns).
    void Terminate(int ExitCode);

    // Where the program's ending goes instead of std::exit; tests record it
    // here, so that a test goes on past an Exit.
    std::function<void(int ExitCode)> Ending;

private:
    void Completed(QWidget* Form);
};

extern TApplication Application;

// The error box's text for an exception message: the message with a full
// stop at its end.
QString ErrorText(const char* Message);

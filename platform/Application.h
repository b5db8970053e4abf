// The application object: creates forms the way the program's design expects,
// runs the event loop, and is the one place where an exception that escapes
// an event handler is reported.
#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class TApplication {
public:
    // The first form whose creation completes; closing it ends the program.
    QWidget* MainForm = nullptr;

    // Caption of the error boxes: the executable's name.
    QString Title() const;

    // Builds a form from its design, stores it in Variable, runs its creation
    // handler (errors reported, creation goes on), and shows it. A form that
    // completes after the main form belongs to the main form's window.
    template <class TForm>
    void CreateForm(TForm*& Variable, void (TForm::*OnCreate)() = nullptr)
    {
        Variable = new TForm;
        if (OnCreate)
            Call([&] { (Variable->*OnCreate)(); });
        Completed(Variable);
    }

    int Run();

    // Runs an event handler; an exception it raises ends the handler and is
    // reported, and the program goes on with the next event.
    void Call(const std::function<void()>& Handler);

    // Shows the error box: the message followed by a full stop.
    void ShowException(const std::exception& Error);

    // Where errors go; tests replace it with a recorder.
    std::function<void(const QString& Text)> ReportError;

    // Ends the process at once.
    [[noreturn]] void Terminate(int ExitCode);

private:
    void Completed(QWidget* Form);
};

extern TApplication Application;

// Text of the error box for an exception message.
QString ErrorText(const char* Message);

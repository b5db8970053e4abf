// The error box, and the boundary of a command: an exception that escapes a
// command is shown in an error box, after which the program goes on with the
// next event.
#pragma once

#include <QString>
#include <exception>
#include <functional>

// Runs a command. An exception it raises ends it there and is reported;
// nothing unwinds into the caller, which may be Qt's own code.
void RunCommand(const std::function<void()>& Command) noexcept;

// Reports an error: by default in the error box, the message as plain text,
// captioned with the executable's name and owned by the active window, or by
// the program's main window when none is active.
void ShowError(const std::exception& Error);

// Where errors go instead of the box while it is set; tests record them here.
extern std::function<void(const QString& Text)> ErrorBoxStandIn;

// The error box's text for an exception message: the message with a full
// stop at its end.
QString ErrorText(const char* Message);

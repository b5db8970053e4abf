// The text that reports an error: its message with a full stop at the end.
#pragma once

#include <string>

inline std::string ErrorText(std::string Message)
{
    if (Message.empty() || Message.back() != '.')
        Message += '.';
    return Message;
}

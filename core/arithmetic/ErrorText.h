// The texts that report errors: a message with a full stop at the end, and
// outside bytes made plain text for a message.
#pragma once

#include <string>

inline std::string ErrorText(std::string Message)
{
    if (Message.empty() || Message.back() != '.')
        Message += '.';
    return Message;
}

// Bytes as plain text: printable ASCII and well-formed UTF-8 of printable
// characters as they are; control characters (C0, DEL, C1) and bytes that
// are not UTF-8 as \xNN.
std::string PlainText(const std::string& Bytes);

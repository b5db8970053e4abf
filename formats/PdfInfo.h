// The PDF document information that carries a figure's description: its
// Subject, one line of ASCII (PdfFigure.h writes it as a literal or a
// UTF-16 hexadecimal string), read back from a PDF file's bytes by a scanner
// of the few objects on the way.
//
// The scanner reads what is in the file's own bytes: the trailer's /Info
// reference and the object it names. A PDF that another tool has rewritten
// with its objects packed into compressed object streams keeps its
// information there, and no longer carries a description this reader finds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a PDF's bytes say of the description: none when the file has no
// document information or no Subject, its text as UTF-8 (from UTF-16 after
// its byte order mark, UTF-8 after its own, else one byte a character; at
// most Limit bytes and a few more, which tell a text too long), or a
// problem. Two passes over the bytes, token by token: linear in time, no
// memory beyond the text kept.
struct TPdfFigureText {
    std::optional<std::string> Text;
    std::string Problem;
};
TPdfFigureText ReadPdfFigureText(std::string_view Pdf, std::size_t Limit);

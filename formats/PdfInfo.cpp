#include "PdfInfo.h"

#include "Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// The few PDF objects on the way to a string in a dictionary: the trailer's
// reference to the document information, the object it names, and the
// values of that dictionary.
class TPdfScanner {
public:
    // A string's bytes are kept to Kept of them; the rest is read past.
    TPdfScanner(std::string_view Bytes, std::size_t Kept) : Bytes(Bytes), Kept(Kept) {}

    // The Subject of the document information, as bytes; none when the file
    // has no document information or it has no Subject.
    std::optional<std::string> Subject()
    {
        long Number = 0, Generation = 0;
        if (!InfoReference(Number, Generation) || !FindObject(Number, Generation))
            return std::nullopt;
        SkipSpace();
        if (Bytes.compare(At, 2, "<<") != 0)
            return std::nullopt;
        At += 2;
        std::optional<std::string> Found;
        for (;;) {
            SkipSpace();
            if (At >= Bytes.size())
                return std::nullopt;
            if (Bytes.compare(At, 2, ">>") == 0)
                return Found;
            if (Bytes[At] != '/')
                return std::nullopt;
            const std::string Key = Name();
            SkipSpace();
            if (Key == "Subject" && !Found && At < Bytes.size() && (Bytes[At] == '(' || Bytes[At] == '<')
                && Bytes.compare(At, 2, "<<") != 0) {
                // Room for what is kept, made once (the bytes left bound a
                // string's): the pages are taken as they are written.
                std::string Value;
                Value.reserve(std::min(Kept, Bytes.size() - At));
                if (!(Bytes[At] == '(' ? Literal(&Value) : HexString(&Value)))
                    return std::nullopt;
                Found = std::move(Value);
            } else if (!SkipValue(0)) {
                return std::nullopt;
            }
        }
    }

private:
    const std::string_view Bytes;
    const std::size_t Kept;
    std::size_t At = 0;

    // Appends C to a string being kept: up to Kept bytes of one in UTF-16
    // (after its byte order mark), half as many of any other.
    void Put(std::string* Out, char C) const
    {
        if (!Out)
            return;
        const bool Utf16 = Out->size() >= 2 && (*Out)[0] == '\xFE' && (*Out)[1] == '\xFF';
        if (Out->size() < (Utf16 || Out->size() < 2 ? Kept : Kept / 2))
            *Out += C;
    }

    static bool White(char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
    static bool Delimiter(char C) { return std::strchr("()<>[]{}/%", C) != nullptr && C != 0; }
    static bool Regular(char C) { return !White(C) && !Delimiter(C); }

    void SkipSpace()
    {
        while (At < Bytes.size()) {
            if (White(Bytes[At])) {
                ++At;
            } else if (Bytes[At] == '%') {
                while (At < Bytes.size() && Bytes[At] != '\n' && Bytes[At] != '\r')
                    ++At;
            } else {
                break;
            }
        }
    }

    // One pass over the whole file, token by token, with the last three
    // tokens in view. The first pass finds the last "/Info N G R" (the
    // trailer's, of the last update); the second the last "N G obj" with
    // those numbers, and leaves At just after it. A stream's bytes are
    // skipped to its "endstream", so what they hold is not taken for
    // objects. Each byte is looked at a bounded number of times.
    struct TToken {
        enum { Number, Info, Other } Kind = Other;
        long Value = 0;
    };

    bool InfoReference(long& Number, long& Generation)
    {
        bool Found = false;
        Pass([&](const TToken (&Last)[3], const std::string& Keyword) {
            if (Keyword == "R" && Last[0].Kind == TToken::Info && Last[1].Kind == TToken::Number
                && Last[2].Kind == TToken::Number) {
                Number = Last[1].Value;
                Generation = Last[2].Value;
                Found = true;
            }
            return false;
        });
        return Found;
    }

    bool FindObject(long Number, long Generation)
    {
        std::size_t Found = std::string::npos;
        Pass([&](const TToken (&Last)[3], const std::string& Keyword) {
            if (Keyword == "obj" && Last[1].Kind == TToken::Number && Last[1].Value == Number
                && Last[2].Kind == TToken::Number && Last[2].Value == Generation)
                Found = At;
            return false;
        });
        if (Found == std::string::npos)
            return false;
        At = Found;
        return true;
    }

    // Calls Seen(the three tokens before, keyword) at each keyword (a
    // regular token that is not a whole number), from the start to the end.
    template <typename TSeen>
    void Pass(TSeen Seen)
    {
        TToken Last[3];
        const auto Push = [&Last](TToken Token) {
            Last[0] = Last[1];
            Last[1] = Last[2];
            Last[2] = Token;
        };
        At = 0;
        for (;;) {
            SkipSpace();
            if (At >= Bytes.size())
                return;
            const char C = Bytes[At];
            if (C == '(') {
                if (!Literal(nullptr))
                    return; // a string that never ends: nothing after it counts
                Push({});
            } else if (C == '<' && Bytes.compare(At, 2, "<<") != 0) {
                HexString(nullptr); // a broken one ends where it breaks
                Push({});
            } else if (C == '/') {
                const bool Info = Bytes.compare(At, 5, "/Info") == 0
                                  && (At + 5 >= Bytes.size() || !Regular(Bytes[At + 5]));
                SkipName();
                Push({Info ? TToken::Info : TToken::Other, 0});
            } else if (Delimiter(C)) {
                At += Bytes.compare(At, 2, "<<") == 0 || Bytes.compare(At, 2, ">>") == 0 ? 2 : 1;
                Push({});
            } else {
                const std::size_t Start = At;
                while (At < Bytes.size() && Regular(Bytes[At]))
                    ++At;
                long Value = 0;
                if (WholeNumber(Start, At, Value)) {
                    Push({TToken::Number, Value});
                    continue;
                }
                const std::string Keyword = At - Start <= 9 ? std::string(Bytes.substr(Start, At - Start)) : std::string();
                Seen(Last, Keyword);
                if (Keyword == "stream") {
                    const std::size_t End = Bytes.find("endstream", At);
                    if (End == std::string::npos)
                        return;
                    At = End + 9;
                }
                Push({});
            }
        }
    }

    // The bytes from Start to End as a whole number of at most 9 digits.
    bool WholeNumber(std::size_t Start, std::size_t End, long& Number) const
    {
        if (End == Start || End - Start > 9)
            return false;
        Number = 0;
        for (std::size_t I = Start; I < End; ++I) {
            if (Bytes[I] < '0' || Bytes[I] > '9')
                return false;
            Number = Number * 10 + (Bytes[I] - '0');
        }
        return true;
    }

    void SkipName()
    {
        ++At;
        while (At < Bytes.size() && Regular(Bytes[At]))
            ++At;
    }

    // A name, #xx escapes decoded; At on its '/'.
    std::string Name()
    {
        ++At;
        std::string Out;
        while (At < Bytes.size() && Regular(Bytes[At])) {
            if (Bytes[At] == '#' && At + 2 < Bytes.size() && std::isxdigit(static_cast<unsigned char>(Bytes[At + 1]))
                && std::isxdigit(static_cast<unsigned char>(Bytes[At + 2]))) {
                Out += char(std::stoi(std::string(Bytes.substr(At + 1, 2)), nullptr, 16));
                At += 3;
            } else {
                Out += Bytes[At++];
            }
        }
        return Out;
    }

    // A literal string, At on its '(': escapes decoded, balanced parentheses
    // kept, line ends as one line feed.
    bool Literal(std::string* Out)
    {
        ++At;
        int Depth = 1;
        while (At < Bytes.size()) {
            const char C = Bytes[At++];
            if (C == '(') {
                ++Depth;
                Put(Out, C);
            } else if (C == ')') {
                if (--Depth == 0)
                    return true;
                Put(Out, C);
            } else if (C == '\r') {
                if (At < Bytes.size() && Bytes[At] == '\n')
                    ++At;
                Put(Out, '\n');
            } else if (C != '\\') {
                Put(Out, C);
            } else if (At < Bytes.size()) {
                const char E = Bytes[At++];
                static const char From[] = "nrtbf()\\";
                static const char To[] = "\n\r\t\b\f()\\";
                if (const char* Simple = std::strchr(From, E); Simple && E != 0) {
                    Put(Out, To[Simple - From]);
                } else if (E >= '0' && E <= '7') {
                    int Code = E - '0';
                    for (int K = 0; K < 2 && At < Bytes.size() && Bytes[At] >= '0' && Bytes[At] <= '7'; ++K)
                        Code = Code * 8 + (Bytes[At++] - '0');
                    Put(Out, char(Code & 0xFF));
                } else if (E == '\r') { // a line continued
                    if (At < Bytes.size() && Bytes[At] == '\n')
                        ++At;
                } else if (E != '\n') {
                    Put(Out, E); // an unknown escape stands for its character
                }
            }
        }
        return false;
    }

    // A hexadecimal string, At on its '<': blanks ignored, an odd last digit
    // followed by 0.
    bool HexString(std::string* Out)
    {
        ++At;
        int High = -1;
        while (At < Bytes.size()) {
            const unsigned char C = static_cast<unsigned char>(Bytes[At++]);
            if (C == '>') {
                if (High >= 0)
                    Put(Out, char(High << 4));
                return true;
            }
            if (White(char(C)))
                continue;
            if (!std::isxdigit(C))
                return false;
            const int Digit = std::isdigit(C) ? C - '0' : std::tolower(C) - 'a' + 10;
            if (High < 0) {
                High = Digit;
            } else {
                Put(Out, char(High << 4 | Digit));
                High = -1;
            }
        }
        return false;
    }

    // Any value, At on its start: false when it is none.
    bool SkipValue(int Depth)
    {
        if (Depth > 32 || At >= Bytes.size())
            return false;
        if (Bytes.compare(At, 2, "<<") == 0) {
            At += 2;
            for (;;) {
                SkipSpace();
                if (At >= Bytes.size())
                    return false;
                if (Bytes.compare(At, 2, ">>") == 0) {
                    At += 2;
                    return true;
                }
                if (Bytes[At] != '/')
                    return false;
                Name();
                SkipSpace();
                if (!SkipValue(Depth + 1))
                    return false;
            }
        }
        switch (Bytes[At]) {
        case '(':
            return Literal(nullptr);
        case '<':
            return HexString(nullptr);
        case '/':
            Name();
            return true;
        case '[':
            ++At;
            for (;;) {
                SkipSpace();
                if (At >= Bytes.size())
                    return false;
                if (Bytes[At] == ']') {
                    ++At;
                    return true;
                }
                if (!SkipValue(Depth + 1))
                    return false;
            }
        default:
            // A number, a keyword (true, false, null) or the R of a
            // reference, whose numbers are numbers here.
        {
            const std::size_t Start = At;
            while (At < Bytes.size() && Regular(Bytes[At]))
                ++At;
            return At > Start;
        }
        }
    }
};

// A PDF text string as UTF-8: UTF-16 after its byte order mark, UTF-8 after
// its own, else one byte a character; at most Limit bytes of it and a few
// more, which tell a text too long.
bool PdfText(const std::string& Bytes, std::string& Out, std::size_t Limit)
{
    if (Bytes.size() >= 2 && Bytes[0] == '\xFE' && Bytes[1] == '\xFF') {
        // Three bytes of UTF-8 at most for two of UTF-16.
        Out.reserve(std::min(Limit + 4, Bytes.size() / 2 * 3));
        if (Bytes.size() % 2 != 0)
            return false;
        for (std::size_t I = 2; I < Bytes.size() && Out.size() <= Limit; I += 2) {
            std::uint32_t Code = std::uint32_t(static_cast<unsigned char>(Bytes[I])) << 8
                                 | static_cast<unsigned char>(Bytes[I + 1]);
            if (Code >= 0xD800 && Code <= 0xDBFF && I + 3 < Bytes.size()) {
                const std::uint32_t Low = std::uint32_t(static_cast<unsigned char>(Bytes[I + 2])) << 8
                                          | static_cast<unsigned char>(Bytes[I + 3]);
                if (Low >= 0xDC00 && Low <= 0xDFFF) {
                    Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                    I += 2;
                }
            }
            if (Code >= 0xD800 && Code <= 0xDFFF)
                return false;
            PutUtf8(Out, Code);
        }
        return true;
    }
    const std::size_t Taken = Bytes.size() < Limit + 1 ? Bytes.size() : Limit + 1;
    Out = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? Bytes.substr(3, Limit + 1) : Latin1ToUtf8(Bytes.data(), Taken);
    return true;
}

} // namespace

TPdfFigureText ReadPdfFigureText(std::string_view Pdf, std::size_t Limit)
{
    TPdfFigureText Result;
    // UTF-16 takes at most two bytes for each byte of UTF-8, Latin-1 and
    // UTF-8 at most one: a string of more bytes than these holds a text
    // longer than the limit.
    const std::size_t Kept = 2 * Limit + 8;
    const std::optional<std::string> Subject = TPdfScanner(Pdf, Kept).Subject();
    if (!Subject)
        return Result;
    std::string Text;
    if (!PdfText(*Subject, Text, Limit))
        Result.Problem = "the figure description is not UTF-16 text";
    else
        Result.Text = std::move(Text);
    return Result;
}

// What the fuzz targets share: a failed check ends the run with a message
// (libFuzzer then saves the input). No Qt here: the targets of the core link
// the core alone, and those that need widgets include FuzzWidgets.h too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void Fail(const std::string& What)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", What.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool Holds, const std::string& What)
{
    if (!Holds)
        Fail(What);
}

// Shows a text with its unprintable bytes escaped.
inline std::string Shown(const std::string& Text)
{
    std::string Out;
    for (const unsigned char C : Text) {
        if (C >= 0x20 && C < 0x7F && C != '\\') {
            Out += char(C);
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\x%02x", C);
            Out += Escape;
        }
    }
    return Out;
}

// Is Text UTF-8 with no control character?
inline bool IsPlainText(const std::string& Text)
{
    for (std::size_t I = 0; I < Text.size();) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        if (C < 0x80) {
            if (C < 0x20 || C == 0x7F)
                return false;
            ++I;
            continue;
        }
        const std::size_t Length = C >= 0xC2 && C <= 0xDF ? 2 : C >= 0xE0 && C <= 0xEF ? 3
                                   : C >= 0xF0 && C <= 0xF4                          ? 4
                                                                                     : 0;
        if (Length == 0 || I + Length > Text.size())
            return false;
        std::uint32_t Code = C & (0x7F >> Length);
        for (std::size_t K = 1; K < Length; ++K) {
            const unsigned char Next = static_cast<unsigned char>(Text[I + K]);
            if ((Next & 0xC0) != 0x80)
                return false;
            Code = Code << 6 | (Next & 0x3F);
        }
        const std::uint32_t Least = Length == 2 ? 0xA0 : Length == 3 ? 0x800 : 0x10000;
        if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            return false;
        I += Length;
    }
    return true;
}

// An input as a failure report shows it: its first 300 bytes, escaped.
inline std::string Case(const std::string& Input)
{
    return "'" + Shown(Input.substr(0, 300)) + (Input.size() > 300 ? "...'" : "'");
}

// Reads Input, which came from the file Name, with Read: it either gives a
// value or raises TError, whose message must name the file ("Name: why") in
// plain text; nothing else may escape. True, with Value set, when Input was
// read.
template <class TError, class TValue, class TRead>
bool ReadOrRefuse(const std::string& Input, const std::string& Name, TRead Read, TValue& Value)
{
    try {
        Value = Read(Input);
        return true;
    } catch (const TError& Error) {
        const std::string Message = Error.what();
        Check(Message.rfind(Name + ": ", 0) == 0 && Message.size() > Name.size() + 2,
              Case(Input) + " gave the message '" + Shown(Message) + "'");
        Check(IsPlainText(Message), Case(Input) + " gave a message that is not plain text: '" + Shown(Message) + "'");
        return false;
    } catch (const std::exception& Error) {
        Fail(Case(Input) + " raised '" + Shown(Error.what()) + "'");
    }
}

// The patch file's JSON handling (the mapping in PatchJson.cpp, the parse
// that locates errors in JsonLocator.cpp), for the core's other documents that hold a
// patch (figure descriptions): the watched parse that names where a text
// went wrong, the checks of keys and members, the patch as a JSON value and
// as text. Internal to the core; elsewhere PatchFile.h is the interface.
// Every failure raises EPatchFileError "Name: problem", plain text.
#pragma once

#include "core/arithmetic/ErrorText.h"
#include "core/files/PatchFile.h"

#include <nlohmann/json.hpp>

#include <string>

namespace PatchJson {

using nlohmann::json;

// The path of Key under Path as messages show it ("corners.u0v0").
std::string Joined(const std::string& Path, const std::string& Key);

// Raises EPatchFileError "Name: Problem", the name as plain text.
[[noreturn]] void Fail(const std::string& Name, const std::string& Problem);

// The JSON value of Text, which came from Name: a NUL byte, a syntax error
// (with its line and column and the path of keys down to it) or a key given
// twice fails. Kind says what the text is meant to be, for the message on a
// NUL byte ("a patch file"). (JsonLocator.cpp)
json ParseText(const std::string& Text, const std::string& Name, const char* Kind);

// Object's member Key; missing fails.
const json& Member(const json& Object, const char* Key, const std::string& Path,
                   const std::string& Name);

// Fails on any key of Object that is not the Name of one of Known.
template <typename TKeys>
void OnlyKnownKeys(const json& Object, const TKeys& Known, const std::string& Path,
                   const std::string& Name)
{
    for (const auto& Item : Object.items()) {
        bool Listed = false;
        for (const auto& Key : Known)
            Listed = Listed || Item.key() == Key.Name;
        if (!Listed)
            Fail(Name, Joined(Path, Item.key()) + ": unknown key");
    }
}

// Object's "kivotel" is Kind and its "version" 1, else fails; NotThis ends
// the message when "kivotel" is missing or another kind
// ("; not a Kivotel patch file").
void CheckHeader(const json& Object, const char* Kind, const std::string& Where,
                 const std::string& Name, const std::string& NotThis);

// A JSON number as a 64-bit real; anything else fails with Path: Expected.
double RealOf(const json& Value, const std::string& Path, const std::string& Name,
              const char* Expected);

// The patch document that Value holds in the patch file's layout, found at
// Path ("" for a patch file's top level).
TPatchDocument DocumentOf(const json& Value, const std::string& Name, const std::string& Path);

// A number that reads back to the same bits: a whole number within 2^53 as
// an integer, minus zero as -0.0, anything else in the fewest significant
// digits that read back the same.
std::string NumberText(double Value);

// How a document's text is laid out: one key a line with each line after
// the first starting with Indent, or all on one line; strings as UTF-8 or
// with everything beyond ASCII as \u escapes.
struct TLayout {
    bool OneLine = false;
    bool Ascii = false;
    std::string Indent;
};

// The patch document's text, as PatchText writes it for the default layout,
// without the final line break.
std::string PatchText(const TPatchDocument& Document, const TLayout& Layout);

// A string as a JSON string: text that is not UTF-8 becomes U+FFFD.
std::string StringText(const std::string& Text, bool Ascii);

} // namespace PatchJson

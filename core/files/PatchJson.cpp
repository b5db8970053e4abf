// The patch's JSON mapping: the keys of a patch document, the checks of its
// structure, and its text as a saved file writes it.
#include "core/files/PatchJson.h"
#include "core/arithmetic/RoundTripText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace PatchJson {
namespace {

// The keys of a file, in the order a saved file writes them.
struct TCornerKey {
    const char* Name;
    TCorner Corner;
};
constexpr TCornerKey CornerKeys[] = {
    {"u0v0", {0, 0}}, {"u1v0", {1, 0}}, {"u0v1", {0, 1}}, {"u1v1", {1, 1}}};

struct TRoleKey {
    const char* Name;
    TRole Role;
};
constexpr TRoleKey RoleKeys[] = {{"point", TRole::Point},
                                 {"tangent_u", TRole::TangentU},
                                 {"tangent_v", TRole::TangentV},
                                 {"twist", TRole::Twist}};

} // namespace

// ---- Outside text in messages ----

namespace {

// A key of the file as a message shows it: as it is when it is a plain word
// (letters, digits, '_' and '-'), else as a JSON string in ASCII; cut after
// 40 bytes.
std::string ShownKey(const std::string& Key)
{
    constexpr std::size_t Longest = 40;
    bool Word = !Key.empty() && Key.size() <= Longest;
    for (const char C : Key)
        Word = Word
               && ((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9')
                   || C == '_' || C == '-');
    if (Word)
        return Key;
    std::size_t Cut = Key.size();
    if (Cut > Longest) {
        Cut = Longest;
        while (Cut > 0 && (static_cast<unsigned char>(Key[Cut]) & 0xC0) == 0x80)
            --Cut;
    }
    const std::string Quoted =
        json(Key.substr(0, Cut)).dump(-1, ' ', true, json::error_handler_t::replace);
    return Cut < Key.size() ? Quoted + "..." : Quoted;
}

} // namespace

std::string Joined(const std::string& Path, const std::string& Key)
{
    return Path.empty() ? ShownKey(Key) : Path + "." + ShownKey(Key);
}

[[noreturn]] void Fail(const std::string& Name, const std::string& Problem)
{
    throw EPatchFileError(PlainText(Name) + ": " + Problem);
}

const json& Member(const json& Object, const char* Key, const std::string& Path, const std::string& Name)
{
    const auto Found = Object.find(Key);
    if (Found == Object.end())
        Fail(Name, Joined(Path, Key) + ": missing");
    return *Found;
}

double RealOf(const json& Value, const std::string& Path, const std::string& Name,
              const char* Expected)
{
    double Real = 0;
    if (Value.is_number_unsigned())
        Real = double(Value.get<std::uint64_t>());
    else if (Value.is_number_integer())
        Real = double(Value.get<std::int64_t>());
    else if (Value.is_number_float())
        Real = Value.get<double>();
    else
        Fail(Name, Path + ": " + Expected);
    if (!std::isfinite(Real)) // the parser refuses these already
        Fail(Name, Path + ": " + Expected);
    return Real;
}

namespace {

TPoint3D Vector(const json& Value, const std::string& Path, const std::string& Name)
{
    if (!Value.is_array() || Value.size() != 3)
        Fail(Name, Path + ": expected three numbers");
    double Coordinates[3];
    for (std::size_t I = 0; I < 3; ++I)
        Coordinates[I] = RealOf(Value[I], Path, Name, "expected three numbers");
    return {Coordinates[0], Coordinates[1], Coordinates[2]};
}

struct TKeyName {
    const char* Name;
};
constexpr TKeyName TopKeys[] = {{"kivotel"}, {"version"}, {"title"}, {"corners"}};

// What a title may hold is decided here, where it is read, so that every
// picture format takes what is accepted: any Unicode text (the parser has
// checked it is UTF-8) but the non-characters (U+FDD0 to U+FDEF and the
// last two code points of every plane), which are not for interchange and
// which cairo refuses in a PDF's information.
std::string TitleProblem(const std::string& Title)
{
    for (std::size_t I = 0; I < Title.size();) {
        const unsigned char C = static_cast<unsigned char>(Title[I]);
        const std::size_t Length = C < 0x80 ? 1 : C < 0xE0 ? 2 : C < 0xF0 ? 3 : 4;
        std::uint32_t Code = Length == 1 ? C : Length == 2 ? C & 0x1F : Length == 3 ? C & 0x0F : C & 0x07;
        for (std::size_t K = 1; K < Length && I + K < Title.size(); ++K)
            Code = Code << 6 | (static_cast<unsigned char>(Title[I + K]) & 0x3F);
        I += Length;
        if ((Code >= 0xFDD0 && Code <= 0xFDEF) || (Code & 0xFFFE) == 0xFFFE) {
            char Text[16];
            std::snprintf(Text, sizeof Text, "U+%04X", unsigned(Code));
            return std::string("the Unicode non-character ") + Text + " is not allowed";
        }
    }
    return {};
}

std::string VectorText(const TPoint3D& P)
{
    return "[" + NumberText(P.x) + ", " + NumberText(P.y) + ", " + NumberText(P.z) + "]";
}

} // namespace

void CheckHeader(const json& Object, const char* Kind, const std::string& Where,
                 const std::string& Name, const std::string& NotThis)
{
    const auto Found = Object.find("kivotel");
    if (Found == Object.end())
        Fail(Name, Joined(Where, "kivotel") + ": missing" + NotThis);
    if (!Found->is_string() || Found->get_ref<const std::string&>() != Kind)
        Fail(Name, Joined(Where, "kivotel") + ": expected \"" + Kind + "\"" + NotThis);
    const json& Version = Member(Object, "version", Where, Name);
    // A version is a whole number: 1.0 is not one. nlohmann reads one
    // without a sign as unsigned.
    const bool One = Version.is_number_unsigned() ? Version.get<std::uint64_t>() == 1
                     : Version.is_number_integer() && Version.get<std::int64_t>() == 1;
    if (!One) {
        // An integer is shown as nlohmann writes it: digits and a sign.
        Fail(Name, Joined(Where, "version") + ": expected 1"
                       + (Version.is_number_integer() ? ", found " + Version.dump() : ""));
    }
}

// A patch file's messages name the key alone; a patch inside another
// document is named by its path there, and is not a file of its own.
TPatchDocument DocumentOf(const json& Root, const std::string& Name, const std::string& Where)
{
    if (!Root.is_object())
        Fail(Name, Where.empty() ? "expected a JSON object at the top level; not a Kivotel patch file"
                                 : Where + ": expected an object");
    CheckHeader(Root, "patch", Where, Name, Where.empty() ? "; not a Kivotel patch file" : "");
    OnlyKnownKeys(Root, TopKeys, Where, Name);

    TPatchDocument Document;
    if (const auto Title = Root.find("title"); Title != Root.end()) {
        if (!Title->is_string())
            Fail(Name, Joined(Where, "title") + ": expected a string");
        Document.Title = Title->get<std::string>();
        if (const std::string Problem = TitleProblem(Document.Title); !Problem.empty())
            Fail(Name, Joined(Where, "title") + ": " + Problem);
    }
    const std::string CornersPath = Joined(Where, "corners");
    const json& Corners = Member(Root, "corners", Where, Name);
    if (!Corners.is_object())
        Fail(Name, CornersPath + ": expected an object");
    OnlyKnownKeys(Corners, CornerKeys, CornersPath, Name);
    for (const TCornerKey& Corner : CornerKeys) {
        const std::string Path = CornersPath + "." + Corner.Name;
        const json& Vectors = Member(Corners, Corner.Name, CornersPath, Name);
        if (!Vectors.is_object())
            Fail(Name, Path + ": expected an object");
        OnlyKnownKeys(Vectors, RoleKeys, Path, Name);
        for (const TRoleKey& Role : RoleKeys)
            Document.Patch(Corner.Corner, Role.Role) =
                Vector(Member(Vectors, Role.Name, Path, Name), Path + "." + Role.Name, Name);
    }
    return Document;
}

// ---- Writing ----

// std::to_chars gives the fewest significant digits that read back the
// same, at most 17.
std::string NumberText(double Value)
{
    char Text[64];
    if (Value == 0 && std::signbit(Value))
        return "-0.0";
    std::to_chars_result Result;
    if (std::trunc(Value) == Value && std::fabs(Value) <= 9007199254740992.0)
        Result = std::to_chars(Text, Text + sizeof Text, static_cast<std::int64_t>(Value));
    else
#ifdef __EMSCRIPTEN__ // its C++ library has to_chars for integers only
        return RoundTripText(Value);
#else
        Result = std::to_chars(Text, Text + sizeof Text, Value);
#endif
    return std::string(Text, Result.ptr);
}

std::string StringText(const std::string& Text, bool Ascii)
{
    return json(Text).dump(-1, ' ', Ascii, json::error_handler_t::replace);
}

std::string PatchText(const TPatchDocument& Document, const TLayout& Layout)
{
    // Line breaks and indents, or single spaces on one line.
    const std::string Break = Layout.OneLine ? "" : "\n" + Layout.Indent;
    const std::string Open = Layout.OneLine ? "" : Break + "  ";
    const std::string Inner = Layout.OneLine ? "" : Break + "    ";
    const std::string Next = Layout.OneLine ? " " : "";
    std::string Text = "{" + Open + "\"kivotel\": \"patch\"," + Next + Open + "\"version\": 1," + Next;
    if (!Document.Title.empty())
        Text += Open + "\"title\": " + StringText(Document.Title, Layout.Ascii) + "," + Next;
    Text += Open + "\"corners\": {";
    for (std::size_t C = 0; C < std::size(CornerKeys); ++C) {
        Text += Inner + "\"" + CornerKeys[C].Name + "\": {";
        for (std::size_t R = 0; R < std::size(RoleKeys); ++R) {
            Text += std::string(R == 0 ? "" : ", ") + "\"" + RoleKeys[R].Name
                    + "\": " + VectorText(Document.Patch(CornerKeys[C].Corner, RoleKeys[R].Role));
        }
        Text += C + 1 < std::size(CornerKeys) ? "}," + Next : "}";
    }
    Text += Open.empty() ? "}" : Break + "  }";
    Text += Break + "}";
    return Text;
}

} // namespace PatchJson

#include "PatchFile.h"
#include "FileBytes.h"
#include "PatchJson.h"
#include "RoundTripText.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

std::string SystemError(int Error)
{
    return std::generic_category().message(Error);
}

const char* const TooLarge = "larger than 1 MiB, too large for a patch file";

// "line L, column C" of the byte at Index (Text.size() for the end), both
// counted from 1, the column in characters.
std::string Position(const std::string& Text, std::size_t Index)
{
    if (Index > Text.size())
        Index = Text.size();
    std::size_t Line = 1, Column = 1;
    for (std::size_t I = 0; I < Index; ++I) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        if (C == '\n') {
            ++Line;
            Column = 1;
        } else if ((C & 0xC0) != 0x80) {
            ++Column;
        }
    }
    return "line " + std::to_string(Line) + ", column " + std::to_string(Column);
}

// ---- The syntax: nlohmann's parser, watched through its SAX events ----

// Follows the parser through the document to name where it stopped: the
// path of keys and array indices down to the value being read, and the
// first key that an object repeats. It keeps nothing of the values.
class TWatcher : public json::json_sax_t {
public:
    explicit TWatcher(const std::string& Text) : Text(Text) {}

    std::string Error;     // where and why the parser stopped; empty if it did not
    std::string Duplicate; // the path of the first key given twice; empty if none

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }

    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Close(); }

    bool key(string_t& Key) override
    {
        if (Depth <= Frames.size() && !Frames.empty()) {
            TFrame& Frame = Frames.back();
            Frame.Key = Key;
            if (!Frame.Keys.insert(Key).second && Duplicate.empty())
                Duplicate = Path();
        }
        return true;
    }

    bool parse_error(std::size_t At, const std::string& Token, const json::exception& Fault) override
    {
        if (Fault.id == 406) { // a number beyond the 64-bit reals; At is just past it
            const std::size_t Start = At >= Token.size() ? At - Token.size() : 0;
            std::string Where = Path();
            Where += Where.empty() ? "" : ": ";
            Error = Position(Text, Start) + ": " + Where + "the number " + PlainText(Token.substr(0, 40))
                    + (Token.size() > 40 ? "..." : "") + " is beyond the range of 64-bit reals";
        } else {
            // nlohmann says what it expected after "syntax error"; what it
            // last read comes from the file and is left out.
            const std::string What = Fault.what();
            const std::size_t From = What.find("syntax error");
            std::string Said = From == std::string::npos ? "syntax error" : What.substr(From);
            const std::size_t LastRead = Said.find("; last read: '");
            if (LastRead != std::string::npos)
                Said.resize(LastRead);
            if (Said.size() > 200)
                Said.resize(200);
            Error = Position(Text, TokenStart(At, Token, Said)) + ": " + PlainText(Said);
        }
        return false;
    }

private:
    // An object or an array being read: an object's keys so far and the key
    // of its value being read, or the index of an array's element.
    struct TFrame {
        bool Object;
        std::string Key;
        std::size_t Index = 0;
        std::set<std::string> Keys;
    };
    // The levels followed by name; a patch has four, so deeper ones only
    // count (they are wrong anyway, and a path through them says no more).
    static constexpr std::size_t Followed = 8;

    const std::string& Text;
    std::vector<TFrame> Frames;
    std::size_t Depth = 0;

    // Where the parser's complaint points: a whole token in the wrong
    // place at its first character, anything else (a character that starts
    // no token, the end of the text) at the last character read, At - 1.
    // nlohmann's last token holds just the token for a string or a number;
    // a literal's length is known.
    static std::size_t TokenStart(std::size_t At, const std::string& Token, const std::string& Said)
    {
        const auto Unexpected = [&Said](const char* Name) {
            return Said.find(std::string("- unexpected ") + Name) != std::string::npos;
        };
        std::size_t Length = 1;
        if (Unexpected("string literal") || Unexpected("number literal"))
            Length = Token.size();
        else if (Unexpected("true literal") || Unexpected("null literal"))
            Length = 4;
        else if (Unexpected("false literal"))
            Length = 5;
        return At >= Length ? At - Length : 0;
    }

    bool Value()
    {
        if (Depth <= Frames.size() && !Frames.empty() && !Frames.back().Object)
            ++Frames.back().Index;
        return true;
    }
    bool Open(bool Object)
    {
        if (Depth++ < Followed)
            Frames.push_back({Object, {}, 0, {}});
        return true;
    }
    bool Close()
    {
        if (Depth-- <= Followed)
            Frames.pop_back();
        return Value();
    }
    std::string Path() const
    {
        std::string Out;
        for (const TFrame& Frame : Frames) {
            if (Frame.Object)
                Out = Joined(Out, Frame.Key);
            else
                Out += "[" + std::to_string(Frame.Index) + "]";
        }
        if (Depth > Frames.size())
            Out += "...";
        return Out;
    }
};

// ---- The structure ----

} // namespace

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

json ParseText(const std::string& Text, const std::string& Name, const char* Kind)
{
    // nlohmann takes a NUL for the end of the text.
    if (const std::size_t Nul = Text.find('\0'); Nul != std::string::npos)
        Fail(Name, Position(Text, Nul) + ": a NUL byte; " + Kind + " is text");

    TWatcher Watcher(Text);
    const bool Parsed = json::sax_parse(Text, &Watcher);
    if (!Parsed || !Watcher.Error.empty())
        Fail(Name, Watcher.Error.empty() ? "syntax error" : Watcher.Error);
    if (!Watcher.Duplicate.empty())
        Fail(Name, Watcher.Duplicate + ": given twice");

    json Root;
    try {
        Root = json::parse(Text);
    } catch (const json::exception&) { // the watched parse above took it
        Fail(Name, "syntax error");
    }
    return Root;
}

} // namespace PatchJson

namespace {

using namespace PatchJson;

// Removes the temporary file unless it has been renamed into place.
class TTemporary {
public:
    std::string Path;
    int File = -1;
    ~TTemporary()
    {
        if (File >= 0)
            ::close(File);
        if (!Path.empty())
            ::unlink(Path.c_str());
    }
};

// The permissions of a new file: those of the file it replaces, or what a
// newly created file would get under the umask.
mode_t NewFileMode(const std::string& Target)
{
    struct stat Info;
    if (::stat(Target.c_str(), &Info) == 0 && S_ISREG(Info.st_mode))
        return Info.st_mode & 07777;
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

} // namespace

TPatchDocument ParsePatch(const std::string& Text, const std::string& Name)
{
    if (Text.size() > PatchFileLimit)
        Fail(Name, TooLarge);
    if (Text.empty())
        Fail(Name, "the file is empty; not a Kivotel patch file");
    return DocumentOf(ParseText(Text, Name, "a patch file"), Name, "");
}

TPatchDocument ReadPatchFile(const std::string& FileName)
{
    const TFileBytes File = ReadFileBytes(FileName, PatchFileLimit);
    if (File.Problem == TFileProblem::TooLarge)
        Fail(FileName, TooLarge);
    if (File.Problem != TFileProblem::None)
        Fail(FileName, "cannot read: " + SystemError(File.Error));
    return ParsePatch(File.Bytes, FileName);
}

std::string PatchText(const TPatchDocument& Document)
{
    return PatchJson::PatchText(Document, {}) + "\n";
}

void WritePatchFile(const std::string& FileName, const TPatchDocument& Document)
{
    const std::string Text = PatchText(Document);
    if (Text.size() > PatchFileLimit)
        Fail(FileName, std::string("cannot write: ") + TooLarge);

    // A link is followed, so that the link stays and its file is replaced.
    std::string Target = FileName;
    struct stat Info;
    if (::lstat(FileName.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode)) {
        if (char* Real = ::realpath(FileName.c_str(), nullptr)) {
            Target = Real;
            std::free(Real);
        }
    }
    const std::size_t Slash = Target.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Target.substr(0, Slash);

    TTemporary Temporary;
    std::string Template = (Folder == "/" ? "" : Folder) + "/.kivotel-patch-XXXXXX";
    std::vector<char> Name(Template.begin(), Template.end());
    Name.push_back('\0');
    const auto Fault = [&FileName](int Error) { Fail(FileName, "cannot write: " + SystemError(Error)); };

    Temporary.File = ::mkstemp(Name.data());
    if (Temporary.File < 0)
        Fault(errno);
    Temporary.Path = Name.data();
    if (::fchmod(Temporary.File, NewFileMode(Target)) != 0)
        Fault(errno);
    for (std::size_t Done = 0; Done < Text.size();) {
        const ssize_t Wrote = ::write(Temporary.File, Text.data() + Done, Text.size() - Done);
        if (Wrote < 0 && errno == EINTR)
            continue;
        if (Wrote < 0)
            Fault(errno);
        Done += std::size_t(Wrote);
    }
    if (::fsync(Temporary.File) != 0)
        Fault(errno);
    const int Closed = ::close(Temporary.File);
    Temporary.File = -1;
    if (Closed != 0)
        Fault(errno);
    if (::rename(Temporary.Path.c_str(), Target.c_str()) != 0)
        Fault(errno);
    Temporary.Path.clear();

    // The rename itself made lasting; a folder that cannot be synced leaves
    // the file written all the same.
    const int Directory = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Directory >= 0) {
        ::fsync(Directory);
        ::close(Directory);
    }
}

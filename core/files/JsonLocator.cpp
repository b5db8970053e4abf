// The watched parse of a JSON text: nlohmann's parser followed through its
// SAX events, so that a text that fails is refused with where it went wrong
// (line and column, the path of keys down to it) and why, a key given twice
// is found, and a shape that no Kivotel document has is refused before any
// value is built: the value that is then built is as small as a document's.
#include "core/arithmetic/ErrorText.h"
#include "core/files/PatchJson.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace PatchJson {
namespace {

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

// The shape of every Kivotel document, with room to spare: a figure
// description nests five levels deep (the figure, its patch, the corners, a
// corner, a vector) and holds 89 values at most, a patch file four and 73.
// A text beyond either limit is refused as soon as the parse reaches it, so
// that a few kilobytes of brackets never become a value of hundreds of
// megabytes: two million nested arrays, or a million empty objects, each
// take tens of bytes as a value for every byte of text.
constexpr std::size_t DeepestNesting = 16;
constexpr std::size_t MostValues = 1000;

// Follows the parser through the document to name where it stopped: the
// path of keys and array indices down to the value being read, and the
// first key that an object repeats; and stops it at a shape no document
// has. It keeps nothing of the values.
class TWatcher : public json::json_sax_t {
public:
    TWatcher(const std::string& Text, const char* Kind) : Text(Text), Kind(Kind) {}

    std::string Error;     // where and why the parser stopped; empty if it did not
    std::string Duplicate; // the path of the first key given twice; empty if none
    std::string Shape;     // why the text cannot be a document's; empty if it can

    bool null() override { return Scalar(); }
    bool boolean(bool) override { return Scalar(); }
    bool number_integer(number_integer_t) override { return Scalar(); }
    bool number_unsigned(number_unsigned_t) override { return Scalar(); }
    bool number_float(number_float_t, const string_t&) override { return Scalar(); }
    bool string(string_t&) override { return Scalar(); }
    bool binary(binary_t&) override { return Scalar(); }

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
    const char* const Kind;
    std::vector<TFrame> Frames;
    std::size_t Depth = 0;
    std::size_t Values = 0;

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
    // One more value; false, which stops the parse, beyond the most any
    // document holds.
    bool Counted()
    {
        if (++Values <= MostValues)
            return true;
        Shape = "more than " + std::to_string(MostValues) + " values; " + Kind + " never holds that many";
        return false;
    }
    bool Scalar() { return Counted() && Value(); }
    bool Open(bool Object)
    {
        if (!Counted())
            return false;
        if (Depth >= DeepestNesting) {
            Shape = "arrays and objects nested more than " + std::to_string(DeepestNesting) + " deep; " + Kind
                    + " is never nested that deep";
            return false;
        }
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


} // namespace

json ParseText(const std::string& Text, const std::string& Name, const char* Kind)
{
    // nlohmann takes a NUL for the end of the text.
    if (const std::size_t Nul = Text.find('\0'); Nul != std::string::npos)
        Fail(Name, Position(Text, Nul) + ": a NUL byte; " + Kind + " is text");

    // What the parse found before it ended or was stopped: a syntax error,
    // then a key given twice, then the shape.
    TWatcher Watcher(Text, Kind);
    const bool Parsed = json::sax_parse(Text, &Watcher);
    if (!Watcher.Error.empty())
        Fail(Name, Watcher.Error);
    if (!Watcher.Duplicate.empty())
        Fail(Name, Watcher.Duplicate + ": given twice");
    if (!Watcher.Shape.empty())
        Fail(Name, Watcher.Shape);
    if (!Parsed)
        Fail(Name, "syntax error");

    json Root;
    try {
        Root = json::parse(Text);
    } catch (const json::exception&) { // the watched parse above took it
        Fail(Name, "syntax error");
    }
    return Root;
}

} // namespace PatchJson

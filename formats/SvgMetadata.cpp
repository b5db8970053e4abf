/*
 * Writes a figure's description into SVG text and reads it back. InsertSvgMetadata escapes the
 * text and places it in a metadata element after the opening svg tag; ReadSvgFigureText searches
 * for an element with the same id and has XmlText undo the escaping. The reading works on plain
 * searches, not on an XML parser. Text kept is cut once it passes the limit, while the content
 * after the cut is still checked. IsSvg stands apart and tells from the first bytes whether to
 * treat them as SVG.
 */
#include "SvgMetadata.h"

#include "Utf8.h"
#include "core/files/Figure.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// Shared by the writer and the reader: with another value, descriptions in files already written
// would no longer be found.
const char* const SvgMetadataId = "kivotel-figure";

// Goes character by character, so the ampersand of a replacement is not escaped again. Escaping
// '>' also keeps "]]>" out of the content, where XML forbids it.
std::string XmlEscaped(const std::string& Text)
{
    std::string Out;
    for (const char C : Text) {
        if (C == '&')
            Out += "&amp;";
        else if (C == '<')
            Out += "&lt;";
        else if (C == '>')
            Out += "&gt;";
        else
            Out += C;
    }
    return Out;
}

// Appends to Text what of Piece fits within Limit + 1 bytes.
void Keep(std::string& Text, std::string_view Piece, std::size_t Limit)
{
    // The test keeps the unsigned subtraction from wrapping. With Limit 4 and 3 bytes held, "abcd"
    // adds "ab"; the 5 bytes then show that the text is too long, and later pieces add nothing.
    if (Text.size() <= Limit)
        Text.append(Piece.substr(0, Limit + 1 - Text.size()));
}

// The text of an element's content: character and entity references and
// CDATA sections; false for markup or a reference that is not one. Each
// search ends either the reading or moves past what it found, so the whole
// is linear; what is kept stops at Limit + 1 bytes, the rest is still
// checked.
bool XmlText(std::string_view Content, std::string& Text, std::size_t Limit)
{
    for (std::size_t I = 0; I < Content.size();) {
        const char C = Content[I];
        if (C == '<') {
            const std::string_view Open = "<![CDATA[";
            if (Content.compare(I, Open.size(), Open) != 0)
                return false;
            // The opening holds no ']', so the match lies after it and the length taken below
            // cannot wrap. A section is kept as it is, with no references resolved.
            const std::size_t End = Content.find("]]>", I);
            if (End == std::string_view::npos)
                return false;
            Keep(Text, Content.substr(I + Open.size(), End - I - Open.size()), Limit);
            I = End + 3;
            continue;
        }
        if (C != '&') {
            std::size_t Next = Content.find_first_of("<&", I);
            if (Next == std::string_view::npos)
                Next = Content.size();
            Keep(Text, Content.substr(I, Next - I), Limit);
            I = Next;
            continue;
        }
        // Looks only a few bytes ahead, for a name of at most 12 characters, so a text full of
        // bare ampersands doesn't cost a search to its end for each one.
        std::size_t Semicolon = I + 1;
        while (Semicolon < Content.size() && Semicolon - I <= 12 && Content[Semicolon] != ';')
            ++Semicolon;
        if (Semicolon >= Content.size() || Content[Semicolon] != ';')
            return false;
        const std::string_view Name = Content.substr(I + 1, Semicolon - I - 1);
        I = Semicolon + 1;
        static const struct {
            const char* Name;
            char Character;
        } Entities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool Known = false;
        for (const auto& Entity : Entities)
            if (Name == Entity.Name) {
                // Character is a single char without a NUL after it, hence the explicit length of
                // 1.
                Keep(Text, std::string_view(&Entity.Character, 1), Limit);
                Known = true;
            }
        if (Known)
            continue;
        if (Name.size() < 2 || Name[0] != '#')
            return false;
        // XML allows only the small x; with a capital one, the X is taken for a decimal digit
        // below and refused.
        const bool Hex = Name[1] == 'x';
        const std::size_t First = Hex ? 2 : 1;
        if (First >= Name.size())
            return false;
        std::uint32_t Code = 0;
        for (std::size_t K = First; K < Name.size(); ++K) {
            const unsigned char D = static_cast<unsigned char>(Name[K]);
            const int Digit = std::isdigit(D) ? D - '0'
                              : Hex && std::isxdigit(D) ? std::tolower(D) - 'a' + 10
                                                        : -1;
            if (Digit < 0)
                return false;
            // Tested after each digit, so Code is at most 0x10FFFF before it is multiplied and 32
            // bits suffice. For #x4E it goes 4, then 4 * 16 + 14 = 78, the letter N.
            Code = Code * (Hex ? 16 : 10) + std::uint32_t(Digit);
            if (Code > 0x10FFFF)
                return false;
        }
        // NUL and the surrogates are not characters in XML, even when written as references.
        if (Code == 0 || (Code >= 0xD800 && Code <= 0xDFFF))
            return false;
        if (Text.size() <= Limit)
            PutUtf8(Text, Code);
    }
    return true;
}

bool StartsWith(std::string_view Bytes, std::string_view Start)
{
    return Bytes.substr(0, Start.size()) == Start;
}

} // namespace

// Skips a UTF-8 byte order mark and white space, wants '<' next, then accepts "<svg" anywhere
// within the first 65536 bytes. What stands between is not parsed.
bool IsSvg(std::string_view Bytes)
{
    std::size_t At = StartsWith(Bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (At < Bytes.size() && std::isspace(static_cast<unsigned char>(Bytes[At])))
        ++At;
    if (At >= Bytes.size() || Bytes[At] != '<')
        return false;
    return Bytes.substr(0, 65536).find("<svg", At) != std::string_view::npos;
}

void InsertSvgMetadata(std::string& Svg, const std::string& Description)
{
    const std::size_t Tag = Svg.find("<svg");
    // A missing tag passes on as npos, so the one test below covers both a missing tag and a tag
    // without an end. The first '>' is taken as that end, so the attributes must hold none.
    const std::size_t End = Tag == std::string::npos ? Tag : Svg.find('>', Tag);
    if (End == std::string::npos)
        throw EFigureError("cannot draw the figure: cairo wrote no <svg> element");
    Svg.insert(End + 1, std::string("\n<metadata id=\"") + SvgMetadataId + "\">" + XmlEscaped(Description)
                            + "</metadata>");
}

TSvgFigureText ReadSvgFigureText(std::string_view Svg, std::size_t Limit)
{
    TSvgFigureText Result;
    // XML allows either quote around an attribute's value. The id is matched as spelt here, with
    // no spaces around the equals sign.
    const std::string Id = std::string("id=\"") + SvgMetadataId + "\"";
    const std::string IdApostrophes = std::string("id='") + SvgMetadataId + "'";
    // A tag ends at its first '>'; a '<' before that ends a broken tag, and
    // the search goes on from there, so no byte is looked at twice.
    for (std::size_t At = Svg.find("<metadata"); At != std::string_view::npos;) {
        const std::size_t TagEnd = Svg.find_first_of("<>", At + 1);
        if (TagEnd == std::string_view::npos)
            break;
        if (Svg[TagEnd] == '<') {
            At = Svg.find("<metadata", TagEnd);
            continue;
        }
        const std::string_view Tag = Svg.substr(At, TagEnd + 1 - At);
        // Metadata elements of other programs are passed over, and the search goes on after their
        // opening tag.
        if (Tag.find(Id) == std::string_view::npos && Tag.find(IdApostrophes) == std::string_view::npos) {
            At = Svg.find("<metadata", TagEnd);
            continue;
        }
        // A self-closed element is an empty description, which differs from none: Text is set, but
        // to an empty string.
        if (Tag.size() >= 2 && Tag[Tag.size() - 2] == '/') {
            Result.Text = std::string();
            return Result;
        }
        const std::size_t Close = Svg.find("</metadata", TagEnd);
        if (Close == std::string_view::npos) {
            Result.Problem = "the figure's <metadata> element has no end";
            return Result;
        }
        std::string Text;
        if (!XmlText(Svg.substr(TagEnd + 1, Close - TagEnd - 1), Text, Limit)) {
            Result.Problem = "the figure's <metadata> element holds more than text";
            return Result;
        }
        Result.Text = std::move(Text);
        return Result;
    }
    // Reached with Text and Problem both unset, which tells the caller that there is no
    // description.
    return Result;
}

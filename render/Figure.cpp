/*
 * Writes a figure into an image file together with the text that describes it, and reads that text
 * back into a figure. On writing, the file name's ending chooses the format: cairo draws the
 * vector formats into a string, the others are drawn as pixels, and PNG, SVG and PDF carry the
 * description. On reading, the content chooses the format, whatever the file is called; an
 * extractor for that format returns the description or none, and ParseFigure takes it from there.
 * Faults travel as exceptions, which WriteFigure turns into a message.
 */
#include "Figure.h"

#include "CairoLibrary.h"
#include "RasterFigure.h"
#include "RasterFile.h"
#include "VectorTarget.h"
#include "core/ErrorText.h"
#include "core/FileBytes.h"
#include "core/Picture.h"

#include <png.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace {

// These two marks are written into the files and searched for on reading. Changing either one
// makes the descriptions in files written before impossible to find.
const char* const PngKeyword = "kivotel";
const char* const SvgMetadataId = "kivotel-figure";

std::string Quoted(const std::string& FileName)
{
    return "'" + PlainText(FileName) + "'";
}

[[noreturn]] void CannotWrite(const std::string& FileName, const std::string& Why)
{
    throw EFigureError("cannot write " + Quoted(FileName) + ": " + Why);
}

// ---- Drawing ----

struct TSurfaceFree {
    // A unique_ptr does not call its deleter for null, and a surface exists only after the library
    // was loaded, so the call to CairoLibrary() here does not throw.
    void operator()(cairo_surface_t* Surface) const { CairoLibrary().cairo_surface_destroy(Surface); }
};
struct TCairoFree {
    void operator()(cairo_t* Cairo) const { CairoLibrary().cairo_destroy(Cairo); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceFree>;
using TCairo = std::unique_ptr<cairo_t, TCairoFree>;

// Called by cairo with Bytes pointing to the output string. An exception must not pass through
// cairo's C code, so running out of memory becomes a write error; cairo keeps it in the surface's
// status, where the check after finishing finds it.
cairo_status_t Append(void* Bytes, const unsigned char* Data, unsigned int Length)
{
    try {
        static_cast<std::string*>(Bytes)->append(reinterpret_cast<const char*>(Data), Length);
        return CAIRO_STATUS_SUCCESS;
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
}

// cairo's create functions return an object in an error state and not null, and a surface or
// context keeps its error once it has one. One check after a run of calls therefore covers them
// all.
void CheckCairo(cairo_status_t Status)
{
    if (Status != CAIRO_STATUS_SUCCESS)
        throw EFigureError(std::string("cannot draw the figure: ")
                           + CairoLibrary().cairo_status_to_string(Status));
}

// Makes the text fit for element content; XmlText undoes it. Each input character is looked at
// once, so the & of an inserted reference is not escaped again: a<b&c becomes a&lt;b&amp;c. Quotes
// can stay as they are, because the text does not go into an attribute.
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

// cairo writes no metadata into an SVG: the element goes in right after the
// opening <svg ...> tag.
void InsertSvgMetadata(std::string& Svg, const std::string& Description)
{
    const std::size_t Tag = Svg.find("<svg");
    // A tag that was not found is passed on as npos, so the one test below covers both a missing
    // tag and one without an end.
    const std::size_t End = Tag == std::string::npos ? Tag : Svg.find('>', Tag);
    if (End == std::string::npos)
        throw EFigureError("cannot draw the figure: cairo wrote no <svg> element");
    Svg.insert(End + 1, std::string("\n<metadata id=\"") + SvgMetadataId + "\">" + XmlEscaped(Description)
                            + "</metadata>");
}

void WriteBytes(const std::string& FileName, const std::string& Bytes)
{
    std::FILE* const File = std::fopen(FileName.c_str(), "wb");
    if (!File)
        CannotWrite(FileName, std::strerror(errno));
    // fwrite may only fill the stream's buffer. The flush sends the data on, so that a full disk
    // shows up here while errno still tells the reason.
    bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size() && std::fflush(File) == 0;
    int Error = Written ? 0 : errno;
    // The file is closed whether or not writing succeeded. A failure to close counts only when
    // nothing failed before, so the first cause is the one reported.
    if (std::fclose(File) != 0 && Written) {
        Written = false;
        Error = errno;
    }
    if (!Written) {
        // Half a figure is not left behind. The reason was saved in Error beforehand, since fclose
        // and remove may change errno.
        std::remove(FileName.c_str());
        CannotWrite(FileName, std::strerror(Error));
    }
}

// ---- Reading ----

[[noreturn]] void Fail(const std::string& FileName, const std::string& Problem)
{
    throw EFigureError(PlainText(FileName) + ": " + Problem);
}

std::string ReadBytes(const std::string& FileName)
{
    TFileBytes File = ReadFileBytes(FileName, FigureFileLimit);
    if (File.Problem == TFileProblem::TooLarge)
        Fail(FileName, "larger than 64 MiB, too large for a figure");
    if (File.Problem != TFileProblem::None)
        Fail(FileName, "cannot read: " + std::generic_category().message(File.Error));
    // A member of a local variable is not moved on return by itself; without std::move the whole
    // file would be copied.
    return std::move(File.Bytes);
}

// Code point as UTF-8.
void PutUtf8(std::string& Out, std::uint32_t Code)
{
    // Nothing is checked here: callers pass code points up to 0x10FFFF that are not surrogates.
    if (Code < 0x80) {
        Out += char(Code);
    } else if (Code < 0x800) {
        // The first byte holds the length mark and the top bits, each further byte six bits. For
        // 0xE9, 0xE9 >> 6 is 3 and the low six bits are 0x29, which gives C3 A9.
        Out += char(0xC0 | Code >> 6);
        Out += char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        // For 0x20AC the three parts are 2, 2 and 0x2C, which gives E2 82 AC.
        Out += char(0xE0 | Code >> 12);
        Out += char(0x80 | (Code >> 6 & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    } else {
        Out += char(0xF0 | Code >> 18);
        Out += char(0x80 | (Code >> 12 & 0x3F));
        Out += char(0x80 | (Code >> 6 & 0x3F));
        Out += char(0x80 | (Code & 0x3F));
    }
}

std::string Latin1ToUtf8(const char* Text, std::size_t Length)
{
    std::string Out;
    // Latin-1 bytes equal their code points. The cast matters where char is signed: 0xE9 would
    // otherwise turn negative and then into a huge code.
    for (std::size_t I = 0; I < Length; ++I)
        PutUtf8(Out, static_cast<unsigned char>(Text[I]));
    return Out;
}

// -- PNG: libpng reads the chunks --

constexpr std::uint64_t PngPixelsPastLimit = 1 << 24;

// The PNG file in memory and the read position in it. At never passes the end, because the read
// callback checks the length before it moves.
struct TPngSource {
    const std::string* Bytes;
    std::size_t At;
};

// What ReadPngText finds, kept by the caller so that it survives the long jump. Row is here and
// not a local variable, because a local changed after setjmp has no reliable value once the jump
// has come back.
struct TPngRead {
    std::optional<std::string> Description;
    std::string Problem;
    png_bytep Row = nullptr; // a row's buffer, for the pixels before a text after them
};

void FindPngText(png_structp Png, png_infop Info, TPngRead& Read)
{
    png_textp Texts = nullptr;
    int Count = 0;
    png_get_text(Png, Info, &Texts, &Count);
    // The texts belong to libpng's info structure, so the match is copied. The loop ends at the
    // first match and later ones with the same keyword are ignored.
    for (int I = 0; I < Count && !Read.Description; ++I) {
        if (!Texts[I].key || std::strcmp(Texts[I].key, PngKeyword) != 0 || !Texts[I].text)
            continue;
        // An iTXt chunk holds UTF-8 and has its length in itxt_length; tEXt and zTXt hold Latin-1
        // with the length in text_length.
        const bool International = Texts[I].compression == PNG_ITXT_COMPRESSION_NONE
                                   || Texts[I].compression == PNG_ITXT_COMPRESSION_zTXt;
        Read.Description = International ? std::string(Texts[I].text, Texts[I].itxt_length)
                                         : Latin1ToUtf8(Texts[I].text, Texts[I].text_length);
    }
}

// The first text chunk with the keyword, before the pixels or after them.
// Nothing with a destructor lives here, as libpng reports errors by a long
// jump back to the setjmp.
bool ReadPngText(TPngSource& Source, TPngRead& Read)
{
    // libpng requires that the error callback does not return: it stores the message in Read,
    // which it gets back through the error pointer, and jumps. Warnings are dropped by the empty
    // second callback.
    png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Read,
        [](png_structp Png, png_const_charp Message) {
            static_cast<TPngRead*>(png_get_error_ptr(Png))->Problem = Message;
            png_longjmp(Png, 1);
        },
        [](png_structp, png_const_charp) {});
    if (!Png) {
        Read.Problem = "out of memory";
        return false;
    }
    png_infop Info = png_create_info_struct(Png);
    png_infop End = png_create_info_struct(Png);
    // setjmp returns 0 when it is set up and another value when an error has jumped back. All that
    // libpng allocated is released here, the row first, as freeing it needs Png. The three
    // pointers were set before setjmp and not changed since, so their values hold.
    if (setjmp(png_jmpbuf(Png))) {
        if (Read.Row)
            png_free(Png, Read.Row);
        Read.Row = nullptr;
        png_destroy_read_struct(&Png, &Info, &End);
        return false;
    }
    // Tested only now because png_error needs the jump target set above.
    if (!Info || !End)
        png_error(Png, "out of memory");
    png_set_read_fn(Png, &Source, [](png_structp Png, png_bytep Data, png_size_t Length) {
        TPngSource& From = *static_cast<TPngSource*>(png_get_io_ptr(Png));
        // Comparing with the bytes that are left, and not adding Length to At, cannot overflow.
        if (Length > From.Bytes->size() - From.At)
            png_error(Png, "the file ends early");
        std::memcpy(Data, From.Bytes->data() + From.At, Length);
        From.At += Length;
    });
    // A picture more than 65536 pixels wide or high is refused with an error, which takes the jump
    // above.
    png_set_user_limits(Png, 1 << 16, 1 << 16);
    png_set_chunk_malloc_max(Png, 4 * FigureTextLimit); // a text chunk, unpacked
    // Reading stops at the first pixel data, so Info now has the texts that come before it. Those
    // that follow are collected in End by png_read_end.
    png_read_info(Png, Info);
    FindPngText(Png, Info, Read);
    // A text after the pixels is looked for in pictures of a reasonable size
    // only: the pixels are unpacked to get past them, and a small file may
    // unpack to a huge picture.
    const bool Reasonable = std::uint64_t(png_get_image_width(Png, Info)) * png_get_image_height(Png, Info)
                            <= PngPixelsPastLimit;
    // The limit is 2^24 pixels: a 4096 by 4096 picture is just within it, a 4097 by 4096 one is
    // not. Past the limit the file counts as one without a description, not as a broken one.
    if (!Read.Description && Reasonable) {
        // Interlace handling has to be requested before png_read_update_info, and the row size
        // asked for after it, since that call settles the row layout.
        const int Passes = png_set_interlace_handling(Png);
        png_read_update_info(Png, Info);
        Read.Row = static_cast<png_bytep>(png_malloc(Png, png_get_rowbytes(Png, Info)));
        const png_uint_32 Height = png_get_image_height(Png, Info);
        // An interlaced picture takes several passes over all rows. Every row goes into the same
        // buffer, as the pixels are read only to reach what follows them.
        for (int Pass = 0; Pass < Passes; ++Pass)
            for (png_uint_32 Y = 0; Y < Height; ++Y)
                png_read_row(Png, Read.Row, nullptr);
        png_free(Png, Read.Row);
        Read.Row = nullptr;
        png_read_end(Png, End);
        FindPngText(Png, End, Read);
    }
    png_destroy_read_struct(&Png, &Info, &End);
    return true;
}

std::optional<std::string> PngDescription(const std::string& Bytes, const std::string& FileName)
{
    TPngSource Source{&Bytes, 0};
    TPngRead Read;
    // A failed read raises an error with libpng's reason, while a readable file without the text
    // returns none and leaves the message to ParseFigureFile.
    if (!ReadPngText(Source, Read))
        Fail(FileName, "not a readable PNG file: " + PlainText(Read.Problem));
    return Read.Description;
}

// -- SVG: the metadata element the writer put in --

// The text of an element's content: character and entity references and
// CDATA sections; false for markup or a reference that is not one.
bool XmlText(const std::string& Content, std::string& Text)
{
    for (std::size_t I = 0; I < Content.size();) {
        const char C = Content[I];
        if (C == '<') {
            const std::string Open = "<![CDATA[";
            // A CDATA section is taken over as it stands, without looking for references in it.
            // Anything else that starts with < is markup and ends the reading.
            const std::size_t End = Content.find("]]>", I);
            if (Content.compare(I, Open.size(), Open) != 0 || End == std::string::npos)
                return false;
            Text.append(Content, I + Open.size(), End - I - Open.size());
            I = End + 3;
            continue;
        }
        if (C != '&') {
            Text += C;
            ++I;
            continue;
        }
        // A reference has to end within 12 characters of its &. The longest code point without
        // leading zeros, &#x10FFFF;, has its semicolon at distance 9, so the bound mainly stops a
        // lone & from pairing with some distant semicolon.
        const std::size_t Semicolon = Content.find(';', I);
        if (Semicolon == std::string::npos || Semicolon - I > 12)
            return false;
        const std::string Name = Content.substr(I + 1, Semicolon - I - 1);
        I = Semicolon + 1;
        static const struct {
            const char* Name;
            char Character;
        } Entities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        bool Known = false;
        for (const auto& Entity : Entities)
            if (Name == Entity.Name) {
                Text += Entity.Character;
                Known = true;
            }
        if (Known)
            continue;
        if (Name.size() < 2 || Name[0] != '#')
            return false;
        // For &#xE9; the name is #xE9, First is 2 and the digits give 14 * 16 + 9 = 233; for &#65;
        // First is 1 and the result is 65.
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
            Code = Code * (Hex ? 16 : 10) + std::uint32_t(Digit);
            // Testing after each digit keeps Code within 0x10FFFF before the next multiplication,
            // so 32 bits are enough however many zeros or digits come.
            if (Code > 0x10FFFF)
                return false;
        }
        // Zero and the surrogate range are not characters in XML, and PutUtf8 relies on not
        // getting surrogates.
        if (Code == 0 || (Code >= 0xD800 && Code <= 0xDFFF))
            return false;
        PutUtf8(Text, Code);
    }
    return true;
}

std::optional<std::string> SvgDescription(const std::string& Svg, const std::string& FileName)
{
    // An SVG may hold other metadata elements; those without our id, in either kind of quotes, are
    // passed over.
    for (std::size_t At = Svg.find("<metadata"); At != std::string::npos; At = Svg.find("<metadata", At + 1)) {
        const std::size_t TagEnd = Svg.find('>', At);
        if (TagEnd == std::string::npos)
            break;
        const std::string Tag = Svg.substr(At, TagEnd + 1 - At);
        const std::string Id = std::string("id=\"") + SvgMetadataId + "\"";
        const std::string IdApostrophes = std::string("id='") + SvgMetadataId + "'";
        if (Tag.find(Id) == std::string::npos && Tag.find(IdApostrophes) == std::string::npos)
            continue;
        // An element closed in its own tag is a description that is present but empty. It returns
        // an empty string and not none, so ParseFigure gets to judge it.
        if (Tag.size() >= 2 && Tag[Tag.size() - 2] == '/')
            return std::string();
        // The search leaves out the closing > because XML allows blanks before it.
        const std::size_t Close = Svg.find("</metadata", TagEnd);
        if (Close == std::string::npos)
            Fail(FileName, "the figure's <metadata> element has no end");
        std::string Text;
        if (!XmlText(Svg.substr(TagEnd + 1, Close - TagEnd - 1), Text))
            Fail(FileName, "the figure's <metadata> element holds more than text");
        return Text;
    }
    return std::nullopt;
}

// -- PDF: the Subject of the document information dictionary --

// The few PDF objects on the way to a string in a dictionary: the trailer's
// reference to the document information, the object it names, and the
// values of that dictionary.
class TPdfScanner {
public:
    // Only a reference to the file's bytes is kept, so they must outlive the scanner.
    explicit TPdfScanner(const std::string& Bytes) : Bytes(Bytes) {}

    // The Subject of the document information, as bytes; none when the file
    // has no document information or it has no Subject.
    std::optional<std::string> Subject()
    {
        long Number = 0, Generation = 0;
        // The trailer's reference gives the object's two numbers; FindObject then leaves At behind
        // its obj keyword, where the dictionary should start.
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
            // What was found is returned only at the dictionary's end, so one that is cut off or
            // malformed gives none even if its Subject was already read.
            if (Bytes.compare(At, 2, ">>") == 0)
                return Found;
            if (Bytes[At] != '/')
                return std::nullopt;
            const std::string Key = Name();
            SkipSpace();
            // A single < starts a hexadecimal string but << a dictionary, hence the extra test.
            // The first Subject is kept, and a later one is skipped like any other value.
            if (Key == "Subject" && !Found && At < Bytes.size() && (Bytes[At] == '(' || Bytes[At] == '<')
                && Bytes.compare(At, 2, "<<") != 0) {
                std::string Value;
                if (!(Bytes[At] == '(' ? Literal(Value) : HexString(Value)))
                    return std::nullopt;
                Found = Value;
            } else if (!SkipValue(0)) {
                return std::nullopt;
            }
        }
    }

private:
    const std::string& Bytes;
    // The read position shared by all methods: each starts at At and, when it succeeds, leaves it
    // behind what it has read. It does not go past the size of Bytes, which the calls of compare
    // need, as they throw beyond it.
    std::size_t At = 0;

    static bool White(char C) { return C == 0 || C == 9 || C == 10 || C == 12 || C == 13 || C == 32; }
    // strchr also finds the terminating zero of its string, so a zero byte would count as a
    // delimiter without the second test.
    static bool Delimiter(char C) { return std::strchr("()<>[]{}/%", C) != nullptr && C != 0; }
    static bool Regular(char C) { return !White(C) && !Delimiter(C); }

    void SkipSpace()
    {
        while (At < Bytes.size()) {
            if (White(Bytes[At])) {
                ++At;
            } else if (Bytes[At] == '%') {
                // Stops at the line end, which the next round skips as white space.
                while (At < Bytes.size() && Bytes[At] != '\n' && Bytes[At] != '\r')
                    ++At;
            } else {
                break;
            }
        }
    }

    std::string Token()
    {
        const std::size_t Start = At;
        while (At < Bytes.size() && Regular(Bytes[At]))
            ++At;
        return Bytes.substr(Start, At - Start);
    }

    // A whole number of at most 9 digits, none when the token is another.
    bool Whole(long& Number)
    {
        const std::string Text = Token();
        // Nine digits stay below 2^31, so the number fits even where long has 32 bits.
        if (Text.empty() || Text.size() > 9)
            return false;
        Number = 0;
        for (const char C : Text) {
            if (C < '0' || C > '9')
                return false;
            Number = Number * 10 + (C - '0');
        }
        return true;
    }

    // The last "/Info N G R" of the file: the trailer's, of its last update.
    bool InfoReference(long& Number, long& Generation)
    {
        // Searches backwards from the end and goes on to the previous place when the text there is
        // no reference. A match at 0 has to end the search: Key - 1 would wrap round to npos, and
        // rfind would start from the end again.
        for (std::size_t Key = Bytes.rfind("/Info"); Key != std::string::npos;
             Key = Key == 0 ? std::string::npos : Bytes.rfind("/Info", Key - 1)) {
            At = Key + 5;
            if (At < Bytes.size() && Regular(Bytes[At]))
                continue; // a longer name
            SkipSpace();
            if (!Whole(Number))
                continue;
            SkipSpace();
            if (!Whole(Generation))
                continue;
            SkipSpace();
            if (Token() == "R")
                return true;
        }
        return false;
    }

    // Moves to just after the last "Number Generation obj".
    bool FindObject(long Number, long Generation)
    {
        const std::string Digits = std::to_string(Number);
        for (std::size_t Start = Bytes.rfind(Digits); Start != std::string::npos;
             Start = Start == 0 ? std::string::npos : Bytes.rfind(Digits, Start - 1)) {
            // The digits may be part of a longer number. For object 12, the 12 within 112 fails
            // here as it follows a digit, and 120 fails below because Whole reads the complete
            // token.
            if (Start > 0 && !White(Bytes[Start - 1]))
                continue;
            At = Start;
            long Found = 0, FoundGeneration = 0;
            if (!Whole(Found) || Found != Number)
                continue;
            SkipSpace();
            if (!Whole(FoundGeneration) || FoundGeneration != Generation)
                continue;
            SkipSpace();
            // Searching from the end means that, where an update has appended a new version of the
            // object, the new one is found.
            if (Token() == "obj")
                return true;
        }
        return false;
    }

    // A name, #xx escapes decoded; At on its '/'.
    std::string Name()
    {
        ++At;
        std::string Out;
        while (At < Bytes.size() && Regular(Bytes[At])) {
            // For example, Sub#6Aect is read as Subject, 6A being the code of j. A # without two
            // hexadecimal digits after it stays an ordinary character.
            if (Bytes[At] == '#' && At + 2 < Bytes.size() && std::isxdigit(static_cast<unsigned char>(Bytes[At + 1]))
                && std::isxdigit(static_cast<unsigned char>(Bytes[At + 2]))) {
                Out += char(std::stoi(Bytes.substr(At + 1, 2), nullptr, 16));
                At += 3;
            } else {
                Out += Bytes[At++];
            }
        }
        return Out;
    }

    // A literal string, At on its '(': escapes decoded, balanced parentheses
    // kept, line ends as one line feed.
    bool Literal(std::string& Out)
    {
        ++At;
        // Counts the open parentheses, the string's own included: (a(b)c) reaches 0 only at the
        // last one and gives a(b)c.
        int Depth = 1;
        while (At < Bytes.size()) {
            const char C = Bytes[At++];
            if (C == '(') {
                ++Depth;
                Out += C;
            } else if (C == ')') {
                if (--Depth == 0)
                    return true;
                Out += C;
            } else if (C == '\r') {
                if (At < Bytes.size() && Bytes[At] == '\n')
                    ++At;
                Out += '\n';
            } else if (C != '\\') {
                Out += C;
            } else if (At < Bytes.size()) {
                const char E = Bytes[At++];
                static const char From[] = "nrtbf()\\";
                static const char To[] = "\n\r\t\b\f()\\";
                // The two tables run in parallel: the place of the letter in From selects its
                // character in To. The test for zero is needed because strchr would match the
                // terminator.
                if (const char* Simple = std::strchr(From, E); Simple && E != 0) {
                    Out += To[Simple - From];
                } else if (E >= '0' && E <= '7') {
                    int Code = E - '0';
                    // Up to three octal digits in all, so \101 gives (1 * 8 + 0) * 8 + 1 = 65, the
                    // letter A. Three digits can reach 511, of which the low eight bits are kept.
                    for (int K = 0; K < 2 && At < Bytes.size() && Bytes[At] >= '0' && Bytes[At] <= '7'; ++K)
                        Code = Code * 8 + (Bytes[At++] - '0');
                    Out += char(Code & 0xFF);
                } else if (E == '\r') { // a line continued
                    // The backslash and the line end after it, CR LF included, add nothing to the
                    // string.
                    if (At < Bytes.size() && Bytes[At] == '\n')
                        ++At;
                } else if (E != '\n') {
                    Out += E; // an unknown escape stands for its character
                }
            }
        }
        return false;
    }

    // A hexadecimal string, At on its '<': blanks ignored, an odd last digit
    // followed by 0.
    bool HexString(std::string& Out)
    {
        ++At;
        // The first digit of a pair while its second is awaited, or -1 between pairs. So <41 4>
        // gives the bytes 41 and 40.
        int High = -1;
        while (At < Bytes.size()) {
            const unsigned char C = static_cast<unsigned char>(Bytes[At++]);
            if (C == '>') {
                if (High >= 0)
                    Out += char(High << 4);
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
                Out += char(High << 4 | Digit);
                High = -1;
            }
        }
        return false;
    }

    // Any value, At on its start: false when it is none.
    bool SkipValue(int Depth)
    {
        // The depth limit bounds the recursion, so deeply nested arrays or dictionaries in a file
        // cannot exhaust the stack.
        if (Depth > 32 || At >= Bytes.size())
            return false;
        // Strings are decoded in full even though the result is dropped, because escapes and
        // nested parentheses decide where they end.
        std::string Ignored;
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
            return Literal(Ignored);
        case '<':
            return HexString(Ignored);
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
        // A stray delimiter such as ) gives an empty token and fails, so the loops above cannot
        // stand still on it.
        default:
            // A number, a keyword (true, false, null) or the R of a
            // reference, whose numbers are numbers here.
            return !Token().empty();
        }
    }
};

// A PDF text string as UTF-8: UTF-16 after its byte order mark, UTF-8 after
// its own, else one byte a character.
std::string PdfText(const std::string& Bytes, const std::string& FileName)
{
    if (Bytes.size() >= 2 && Bytes[0] == '\xFE' && Bytes[1] == '\xFF') {
        // Two bytes make one unit, the byte order mark included, so an odd length cannot be right.
        if (Bytes.size() % 2 != 0)
            Fail(FileName, "the figure description is not UTF-16 text");
        std::string Out;
        for (std::size_t I = 2; I < Bytes.size(); I += 2) {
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
            // A joined pair is at least 0x10000, so only a surrogate without its partner gets
            // caught here.
            if (Code >= 0xD800 && Code <= 0xDFFF)
                Fail(FileName, "the figure description is not UTF-16 text");
            PutUtf8(Out, Code);
        }
        return Out;
    }
    if (Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return Bytes.substr(3);
    return Latin1ToUtf8(Bytes.data(), Bytes.size());
}

std::optional<std::string> PdfDescription(const std::string& Pdf, const std::string& FileName)
{
    const std::optional<std::string> Subject = TPdfScanner(Pdf).Subject();
    if (!Subject)
        return std::nullopt;
    return PdfText(*Subject, FileName);
}

bool StartsWith(const std::string& Bytes, const char* Start)
{
    return Bytes.compare(0, std::strlen(Start), Start) == 0;
}

// Markup whose first element, after the XML declaration, comments and a
// document type, is <svg>.
bool IsSvg(const std::string& Bytes)
{
    // A UTF-8 byte order mark and blanks may come before the first markup.
    std::size_t At = StartsWith(Bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (At < Bytes.size() && std::isspace(static_cast<unsigned char>(Bytes[At])))
        ++At;
    if (At >= Bytes.size() || Bytes[At] != '<')
        return false;
    // Only the first 64 KiB are searched, which bounds the work on a large file of some other
    // kind.
    return Bytes.substr(0, 65536).find("<svg", At) != std::string::npos;
}

} // namespace

TFigureFormat FigureFormat(const std::string& FileName)
{
    switch (RasterFileFormat(FileName)) {
    case TRasterFormat::Png:
        return TFigureFormat::Png;
    case TRasterFormat::Ppm:
        return TFigureFormat::Ppm;
    case TRasterFormat::Bmp:
        return TFigureFormat::Bmp;
    case TRasterFormat::Unknown:
        break;
    }
    const std::size_t Dot = FileName.find_last_of('.');
    const std::size_t Slash = FileName.find_last_of('/');
    // A dot before the last slash belongs to a directory: plots.svg/figure has no ending and is
    // unknown.
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return TFigureFormat::Unknown;
    std::string Suffix = FileName.substr(Dot + 1);
    for (char& C : Suffix)
        C = char(std::tolower(static_cast<unsigned char>(C)));
    return Suffix == "svg" ? TFigureFormat::Svg : Suffix == "pdf" ? TFigureFormat::Pdf : TFigureFormat::Unknown;
}

// The picture is drawn first, the description written after it: a drawing
// fault is what a figure that cannot be drawn reports.
std::string VectorFigure(const TFigure& Figure, TFigureFormat Format)
{
    if (Format != TFigureFormat::Svg && Format != TFigureFormat::Pdf)
        throw EFigureError("cannot draw the figure: not a vector format");
    const bool Svg = Format == TFigureFormat::Svg;
    const TCairoLibrary& Library = CairoLibrary();
    // Has to outlive Surface, which holds its address for Append; being declared first, it is
    // destroyed last.
    std::string Bytes;
    const TSurface Surface(Svg ? Library.cairo_svg_surface_create_for_stream(Append, &Bytes, Figure.Width, Figure.Height)
                               : Library.cairo_pdf_surface_create_for_stream(Append, &Bytes, Figure.Width, Figure.Height));
    CheckCairo(Library.cairo_surface_status(Surface.get()));
    if (Svg) {
        Library.cairo_svg_surface_restrict_to_version(Surface.get(), CAIRO_SVG_VERSION_1_1);
        Library.cairo_svg_surface_set_document_unit(Surface.get(), CAIRO_SVG_UNIT_PX);
    }
    TCairo Cairo(Library.cairo_create(Surface.get()));
    CheckCairo(Library.cairo_status(Cairo.get()));
    {
        // The block ends the scene before the target it draws on, and both before the context they
        // use is released below.
        TVectorTarget Target(Cairo.get(), Figure.Width, Figure.Height);
        const auto Scene = std::make_unique<TScene>(Target);
        DrawFigure(*Scene, Figure);
    }
    CheckCairo(Library.cairo_status(Cairo.get()));

    const std::string Description = FigureText(Figure, Svg ? TFigureLayout::AsciiLines : TFigureLayout::AsciiLine);
    if (!Svg) {
        Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_SUBJECT, Description.c_str());
        Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_CREATOR, "Kivotel");
        if (!Figure.Patch.Title.empty())
            Library.cairo_pdf_surface_set_metadata(Surface.get(), CAIRO_PDF_METADATA_TITLE, Figure.Patch.Title.c_str());
    }
    // The metadata had to be set before this point. Finishing then sends what cairo still holds
    // through Append, and the status check after it reports a write that failed.
    Cairo.reset();
    Library.cairo_surface_finish(Surface.get());
    CheckCairo(Library.cairo_surface_status(Surface.get()));
    // The text can go in only now, as the SVG is not complete in Bytes before the surface is
    // finished.
    if (Svg)
        InsertSvgMetadata(Bytes, Description);
    return Bytes;
}

void WriteFigureFile(const std::string& FileName, const TFigure& Figure)
{
    const TFigureFormat Format = FigureFormat(FileName);
    if (Format == TFigureFormat::Unknown)
        CannotWrite(FileName, "the file name must end in .png, .ppm, .bmp, .svg or .pdf");
    if (Format == TFigureFormat::Svg || Format == TFigureFormat::Pdf) {
        // The whole figure is made in memory before the file is opened, so a fault in drawing
        // leaves an existing file of that name as it was.
        WriteBytes(FileName, VectorFigure(Figure, Format));
        return;
    }
    const auto Picture = std::make_unique<TPicture>();
    DrawRasterFigure(*Picture, Figure);
    std::vector<TPngText> Texts;
    // Of the pixel formats only PNG gets the description; PPM and BMP files are written without it
    // and cannot be read back as figures.
    if (Format == TFigureFormat::Png)
        Texts.push_back({PngKeyword, FigureText(Figure)});
    std::string Problem;
    if (!WriteRasterFile(Picture->Raster, FileName, Problem, Texts))
        CannotWrite(FileName, Problem);
}

bool WriteFigure(const std::string& FileName, const TFigure& Figure, std::string& Problem)
{
    try {
        WriteFigureFile(FileName, Figure);
        return true;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so its handler has to come first to be
        // reached.
        Problem = "Out of memory.";
    } catch (const std::exception& Error) {
        Problem = ErrorText(Error.what());
        Problem[0] = char(std::toupper(static_cast<unsigned char>(Problem[0])));
    }
    return false;
}

TFigure ParseFigureFile(const std::string& Bytes, const std::string& FileName)
{
    std::optional<std::string> Description;
    const char* Kind = "";
    // The signature has no zero byte, so StartsWith can take its length with strlen.
    if (StartsWith(Bytes, "\x89PNG\r\n\x1A\n")) {
        Kind = "PNG";
        Description = PngDescription(Bytes, FileName);
    } else if (Bytes.substr(0, 1024).find("%PDF-") != std::string::npos) {
        // The PDF mark may stand anywhere in the first 1024 bytes, so a file with other data
        // before its header is still recognised.
        Kind = "PDF";
        Description = PdfDescription(Bytes, FileName);
    } else if (IsSvg(Bytes)) {
        Kind = "SVG";
        Description = SvgDescription(Bytes, FileName);
    } else if (StartsWith(Bytes, "BM") || StartsWith(Bytes, "P6")) {
        // These two are recognised only to explain why they cannot be read and which formats to
        // use.
        Fail(FileName, std::string("a ") + (Bytes[0] == 'B' ? "BMP" : "PPM")
                           + " file carries no figure description; draw the figure into a PNG, SVG or PDF file");
    } else {
        Fail(FileName, "not a PNG, SVG or PDF file; no figure description");
    }
    // The file could be read but holds no description of ours; damaged files have already failed
    // with their own message.
    if (!Description)
        Fail(FileName, std::string("this ") + Kind + " file carries no Kivotel figure description");
    return ParseFigure(*Description, FileName + ": figure description");
}

TFigure ReadFigureFile(const std::string& FileName)
{
    return ParseFigureFile(ReadBytes(FileName), FileName);
}

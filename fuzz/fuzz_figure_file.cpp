// Fuzz target: figure files, ParseFigureFile: the description a PNG, SVG or
// PDF file carries, found in its bytes by libpng, the SVG's metadata element
// and the PDF's document information.
//
// Any bytes either carry a figure, and then its description reads back to
// the same figure; or they raise EFigureError, whose message starts with the
// file's name and is plain text. Nothing else may escape.
#include "FuzzSupport.h"

#include "render/Figure.h"

#include <cstdint>
#include <string>

namespace {

const char* const Name = "fuzz.figure";

std::string Case(const std::string& Bytes)
{
    return "'" + Shown(Bytes.substr(0, 300)) + (Bytes.size() > 300 ? "...'" : "'");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TFigure Figure;
    try {
        Figure = ParseFigureFile(Bytes, Name);
    } catch (const EFigureError& Error) {
        const std::string Message = Error.what();
        Check(Message.rfind(std::string(Name) + ": ", 0) == 0, Case(Bytes) + " gave the message '" + Shown(Message) + "'");
        Check(IsPlainText(Message), Case(Bytes) + " gave a message that is not plain text: '" + Shown(Message) + "'");
        return 0;
    } catch (const std::exception& Error) {
        Fail(Case(Bytes) + " raised '" + Shown(Error.what()) + "'");
    }
    Check(ParseFigure(FigureText(Figure), Name) == Figure, Case(Bytes) + " gave a figure that does not read back");
    return 0;
}

// Fuzz target: figure files, ParseFigureFile: the description a PNG, SVG or
// PDF file carries, found in its bytes by the PNG chunk walk, the SVG's metadata element
// and the PDF's document information.
//
// Any bytes either carry a figure, and then its description reads back to
// the same figure; or they raise EFigureError, whose message starts with the
// file's name and is plain text. Nothing else may escape.
#include "FuzzSupport.h"

#include "render/FigureFile.h"

#include <cstdint>
#include <string>

namespace {

const char* const Name = "fuzz.figure";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    TFigure Figure;
    if (!ReadOrRefuse<EFigureError>(Bytes, Name, [](const std::string& In) { return ParseFigureFile(In, Name); }, Figure))
        return 0;
    Check(ParseFigure(FigureText(Figure), Name) == Figure, Case(Bytes) + " gave a figure that does not read back");
    return 0;
}

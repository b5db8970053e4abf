// Fuzz target: figure descriptions, ParseFigure.
//
// Any text either is a figure, and then its description in each layout
// (FigureText) reads back to the same figure, bit for bit, and is written the
// same again, the ASCII layouts in ASCII; or it raises EFigureError, whose
// message starts with the source's name and is plain text: no control
// character (C0, DEL or C1) and nothing that is not UTF-8. Nothing else may
// escape.
#include "FuzzSupport.h"

#include "core/files/Figure.h"

#include <cstdint>
#include <string>

namespace {

const char* const Name = "fuzz.png";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TFigure Figure;
    if (!ReadOrRefuse<EFigureError>(Text, Name, [](const std::string& In) { return ParseFigure(In, Name); }, Figure))
        return 0;

    for (const TFigureLayout Layout : {TFigureLayout::Lines, TFigureLayout::AsciiLines, TFigureLayout::AsciiLine}) {
        std::string Written;
        TFigure Back;
        try {
            Written = FigureText(Figure, Layout);
            Back = ParseFigure(Written, Name);
        } catch (const std::exception& Error) {
            Fail(Case(Text) + " was read, but its text '" + Shown(Written) + "' raised '" + Shown(Error.what()) + "'");
        }
        Check(Back == Figure, Case(Text) + " reads back from '" + Shown(Written) + "' to another figure");
        Check(FigureText(Back, Layout) == Written, Case(Text) + " is written differently the second time");
        bool Ascii = true;
        for (const char C : Written)
            Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
        Check(Ascii || Layout == TFigureLayout::Lines, Case(Text) + " is written beyond ASCII: '" + Shown(Written) + "'");
    }
    return 0;
}

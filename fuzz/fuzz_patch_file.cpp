// Fuzz target: patch files, ParsePatch.
//
// Any text either is a patch, and then the document's own text (PatchText)
// reads back to the same sixteen vectors, bit for bit, and the same title,
// and is written the same again; or it raises EPatchFileError, whose message
// starts with the file's name and is plain text: no control character (C0,
// DEL or C1) and nothing that is not UTF-8. Nothing else may escape.
#include "FuzzSupport.h"

#include "core/files/PatchFile.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

const char* const Name = "fuzz.json";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    TPatchDocument Document;
    if (!ReadOrRefuse<EPatchFileError>(Text, Name, [](const std::string& In) { return ParsePatch(In, Name); }, Document))
        return 0;

    for (const auto& Row : Document.Patch.Table)
        for (const TPoint3D& P : Row)
            Check(std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z),
                  Case(Text) + " gave a vector that is not finite");
    const std::string Written = PatchText(Document);
    TPatchDocument Back;
    try {
        Back = ParsePatch(Written, Name);
    } catch (const std::exception& Error) {
        Fail(Case(Text) + " was read, but its text '" + Shown(Written) + "' raised '" + Shown(Error.what()) + "'");
    }
    Check(Back.Patch == Document.Patch, Case(Text) + " reads back from '" + Shown(Written) + "' to other bits");
    Check(Back.Title == Document.Title, Case(Text) + " reads back with the title '" + Shown(Back.Title) + "'");
    Check(PatchText(Back) == Written, Case(Text) + " is written differently the second time");
    return 0;
}

// Patch files: reading one up to its size limit, and saving one safely.
#include "core/files/PatchFile.h"
#include "core/files/FileBytes.h"
#include "core/files/FileWrite.h"
#include "core/files/PatchJson.h"

#include <system_error>

using namespace PatchJson;

namespace {

const char* const TooLarge = "larger than 1 MiB, too large for a patch file";

} // namespace

TPatchDocument ParsePatch(const std::string& Text, const std::string& Name)
{
    // The limit is inclusive: 1048576 bytes pass, one more fails. Checked here too because Text
    // need not have come through ReadPatchFile.
    if (Text.size() > PatchFileLimit)
        Fail(Name, TooLarge);
    // Caught before the parse, which would report empty text as a mere syntax error.
    if (Text.empty())
        Fail(Name, "the file is empty; not a Kivotel patch file");
    // The empty path makes messages name keys from the top level, as in "corners.u0v0".
    return DocumentOf(ParseText(Text, Name, "a patch file"), Name, "");
}

TPatchDocument ReadPatchFile(const std::string& FileName)
{
    const TFileBytes File = ReadFileBytes(FileName, PatchFileLimit);
    // Tested apart from the other problems so that the message matches ParsePatch's.
    if (File.Problem == TFileProblem::TooLarge)
        Fail(FileName, TooLarge);
    if (File.Problem != TFileProblem::None)
        Fail(FileName, "cannot read: " + FileProblemText(File));
    return ParsePatch(File.Bytes, FileName);
}

std::string PatchText(const TPatchDocument& Document)
{
    return PatchJson::PatchText(Document, {}) + "\n";
}

void WritePatchFile(const std::string& FileName, const TPatchDocument& Document)
{
    const std::string Text = PatchText(Document);
    // Refused before anything is written, so a long title cannot replace a readable file with one
    // ReadPatchFile would reject.
    if (Text.size() > PatchFileLimit)
        Fail(FileName, std::string("cannot write: ") + TooLarge);
    std::string Reason;
    if (!WriteFileSafely(FileName, Text, Reason))
        Fail(FileName, "cannot write: " + Reason);
}

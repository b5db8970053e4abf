// The patch in use: its vectors, the file it came from, and the undo history
// of every change made to it since it was opened.
#pragma once

#include "PatchHistory.h"
#include "core/Patch.h"
#include "core/PatchFile.h"

#include <functional>
#include <string>

// One coordinate of one of the sixteen vectors.
struct TCoordinate {
    TCorner Corner;
    TRole Role;
    int Axis; // 0 x, 1 y, 2 z
};

class TPatchInUse {
public:
    const TPatch& Patch() const { return Document.Patch; }
    const TPatchDocument& Contents() const { return Document; }
    double Value(TCoordinate At) const;

    // The file it was read from or last saved to; empty for a patch that has
    // none (the standard patch, a figure's).
    const std::string& FileName() const { return File; }
    // The file's name without its folder, or "Standard Patch".
    std::string DisplayName() const;
    // Changed since it was opened or last saved.
    bool IsModified() const { return !History.IsClean(); }
    const TPatchHistory& Steps() const { return History; }

    // A change of one coordinate, as one step of the history. A step that
    // continues a held key's steps on the same coordinate joins the step
    // before it, so a held key is one step.
    void Set(TCoordinate At, double NewValue, bool Continuing = false);

    // A vector shown changed before the change is made: nothing goes into the
    // history. A drag shows each step so, then makes the change once.
    void Preview(TCorner Corner, TRole Role, TPoint3D Vector);
    // A change of a whole vector, from what it was to what it is to be, as
    // one step of the history.
    void SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To);

    void Undo();
    void Redo();

    // A new patch in use, with a history of its own.
    void Open(const TPatchDocument& NewDocument, const std::string& FromFile);
    // Writes the patch to FileName, which it then belongs to; throws
    // EPatchFileError when it cannot, and nothing changes.
    void SaveAs(const std::string& FileName);

    // Told after the vectors changed, and after the file, the modified mark
    // or what can be undone changed.
    std::function<void()> Changed;
    std::function<void()> StateChanged;

private:
    void Take(const TPatch& Patch);
    void Tell(const std::function<void()>& What)
    {
        if (What)
            What();
    }
    TPatchDocument Document{StandardPatch, ""};
    std::string File;
    TPatchHistory History;
};

// "point", "tangent along u", "tangent along v", "twist".
const char* RoleName(TRole Role);

// The patch in use: its vectors, the file it came from, and the undo history
// of every change made to it since it was opened.
#pragma once

#include "PatchHistory.h"
#include "core/geometry/Patch.h"
#include "core/files/PatchFile.h"

#include <functional>
#include <string>

// One coordinate of one of the sixteen vectors.
struct TCoordinate {
    TCorner Corner;
    TRole Role;
    int Axis; // 0 x, 1 y, 2 z
};

// One coordinate of a patch.
double& CoordinateIn(TPatch& Patch, TCoordinate At);
double CoordinateIn(const TPatch& Patch, TCoordinate At);

// What one step of Up or Down, or a notch of the wheel, adds to a
// coordinate typed in or takes from it.
constexpr double CoordinateStep = 10;
// From moved by Steps such steps, in extended precision, stored; a result
// too large for a 64-bit real is an overflow.
double SteppedCoordinate(double From, int Steps);

class TPatchInUse {
public:
    const TPatch& Patch() const { return Document.Patch; }
    const TPatchDocument& Contents() const { return Document; }
    double Value(TCoordinate At) const;

    // The file it was read from or last saved to; empty for a patch that has
    // none (the standard patch, a figure's).
    const std::string& FileName() const { return File; }
    // What the patch in use is called: the file's name without its folder;
    // for a patch with no file of its own, the name it was opened under (a
    // figure's file), else "Standard Patch".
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
    // The same for a change of several vectors at once (a control point of
    // the Bezier net dragged or typed), named by Text. A step that continues
    // a held key's steps with the same Text joins the step before it.
    void Preview(const TPatch& Patch);
    void SetPatch(const TPatch& From, const TPatch& To, const std::string& Text, bool Continuing = false);

    void Undo();
    void Redo();

    // A new patch in use, with a history of its own. A patch with no file of
    // its own may be given the name it is shown under.
    void Open(const TPatchDocument& NewDocument, const std::string& FromFile);
    void Open(const TPatchDocument& NewDocument, const std::string& FromFile, const std::string& Name);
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
    std::string Name;
    TPatchHistory History;
};

// A file's name without its folder.
std::string BaseName(const std::string& Path);
// A file name as a save command takes it: one whose name (without its
// folder) has no extension gets Extension ("png"); any other stays as it is.
std::string WithExtension(const std::string& Path, const std::string& Extension);

// "point", "tangent along u", "tangent along v", "twist".
const char* RoleName(TRole Role);

/*
 * Applies changes to the patch and tells the listeners. A committed change goes into the history
 * first and then into Document, and Changed is told before StateChanged, so a listener to Changed
 * already finds the step in the history. Previews alter Document alone; to become undoable they
 * need a closing SetVector or SetPatch that is given the state from before the first preview.
 */
#include "PatchInUse.h"

#include "core/arithmetic/FloatMath.h"

#include <cstring>

namespace {

std::string Where(TCorner Corner)
{
    return "(" + std::to_string(Corner.u) + ", " + std::to_string(Corner.v) + ")";
}

// Compares bits, not values: 0 and -0 count as different, so a change of sign alone is still
// stored.
bool SameBits(const TPoint3D& A, const TPoint3D& B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

} // namespace

double& CoordinateIn(TPatch& Patch, TCoordinate At)
{
    TPoint3D& Vector = Patch(At.Corner, At.Role);
    return At.Axis == 0 ? Vector.x : At.Axis == 1 ? Vector.y : Vector.z;
}

double CoordinateIn(const TPatch& Patch, TCoordinate At)
{
    return CoordinateIn(const_cast<TPatch&>(Patch), At);
}

const char* RoleName(TRole Role)
{
    static const char* const Names[4] = {"point", "tangent along u", "tangent along v", "twist"};
    return Names[int(Role)];
}

// The sum is formed in extended precision and stored once at the end: From 25 with Steps -2 gives
// 5.
double SteppedCoordinate(double From, int Steps)
{
    return Stored(Extended(From) + Steps * Extended(CoordinateStep));
}

double TPatchInUse::Value(TCoordinate At) const
{
    return CoordinateIn(Document.Patch, At);
}

std::string BaseName(const std::string& Path)
{
    const std::size_t Slash = Path.find_last_of('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string WithExtension(const std::string& Path, const std::string& Extension)
{
    const std::string Name = BaseName(Path);
    const std::size_t Dot = Name.find_last_of('.');
    // A dot counts only inside the name and after its first character: "a.b/net" with "png"
    // becomes "a.b/net.png" and ".net" becomes ".net.png", while "net.txt" stays.
    if (Name.empty() || Extension.empty() || (Dot != std::string::npos && Dot > 0))
        return Path;
    return Path + "." + Extension;
}

std::string TPatchInUse::DisplayName() const
{
    if (!File.empty())
        return BaseName(File);
    return Name.empty() ? "Standard Patch" : Name;
}

void TPatchInUse::Take(const TPatch& Patch)
{
    // Undo and Redo pass a reference into the history, so the patch is copied before any listener
    // runs.
    Document.Patch = Patch;
    Tell(Changed);
}

void TPatchInUse::Set(TCoordinate At, double NewValue, bool Continuing)
{
    const double Old = Value(At);
    if (std::memcmp(&Old, &NewValue, sizeof Old) == 0)
        return;
    TPatchHistory::TStep Step;
    Step.Text = std::string(RoleName(At.Role)) + " " + "xyz"[At.Axis] + " at " + Where(At.Corner);
    // The text names vector, axis and corner, so only steps on the same coordinate can join.
    Step.JoinKey = Step.Text;
    Step.Before = Document.Patch;
    Step.After = Document.Patch;
    CoordinateIn(Step.After, At) = NewValue;
    History.Push(Step, Continuing);
    Take(Step.After);
    Tell(StateChanged);
}

void TPatchInUse::Preview(TCorner Corner, TRole Role, TPoint3D Vector)
{
    Document.Patch(Corner, Role) = Vector;
    Tell(Changed);
}

void TPatchInUse::SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To)
{
    TPatchHistory::TStep Step;
    Step.Text = std::string(RoleName(Role)) + " at " + Where(Corner);
    Step.Before = Document.Patch;
    // Previews may already have changed this vector in Document, so From is put back here;
    // otherwise undo would return to the last preview.
    Step.Before(Corner, Role) = From;
    Step.After = Document.Patch;
    Step.After(Corner, Role) = To;
    History.Push(Step, false);
    // When the last preview already shows To, Changed is not told again.
    if (!SameBits(Document.Patch(Corner, Role), To))
        Take(Step.After);
    Tell(StateChanged);
}

void TPatchInUse::Preview(const TPatch& Patch)
{
    Take(Patch);
}

void TPatchInUse::SetPatch(const TPatch& From, const TPatch& To, const std::string& Text, bool Continuing)
{
    TPatchHistory::TStep Step;
    Step.Text = Text;
    Step.JoinKey = Text;
    Step.Before = From;
    Step.After = To;
    History.Push(Step, Continuing);
    if (Document.Patch != To)
        Take(To);
    Tell(StateChanged);
}

void TPatchInUse::Undo()
{
    if (!History.CanUndo())
        return;
    Take(History.Undo());
    Tell(StateChanged);
}

void TPatchInUse::Redo()
{
    if (!History.CanRedo())
        return;
    Take(History.Redo());
    Tell(StateChanged);
}

void TPatchInUse::Open(const TPatchDocument& NewDocument, const std::string& FromFile)
{
    Open(NewDocument, FromFile, std::string());
}

void TPatchInUse::Open(const TPatchDocument& NewDocument, const std::string& FromFile, const std::string& NewName)
{
    Document = NewDocument;
    File = FromFile;
    Name = NewName;
    History.Clear();
    Tell(Changed);
    Tell(StateChanged);
}

void TPatchInUse::SaveAs(const std::string& FileName)
{
    // Written first: if this throws, the file name and the clean mark stay as they were.
    WritePatchFile(FileName, Document);
    File = FileName;
    History.SetClean();
    Tell(StateChanged);
}

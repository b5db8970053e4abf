/*
 * Holds a patch document with its file name and undo history, and signals each change. An edit
 * only pushes a command: QUndoStack runs its redo at once, which writes through Apply or Preview
 * and emits Changed. Undo takes the same way with the old value. StateChanged tells of a new file
 * name or a change between clean and modified.
 */
#include "PatchInUse.h"

#include <QFileInfo>
#include <QUndoCommand>
#include <cstring>

namespace {

const char* const RoleNames[4] = {"point", "tangent along u", "tangent along v", "twist"};

QString Where(TCorner Corner)
{
    return QString("(%1, %2)").arg(Corner.u).arg(Corner.v);
}

double& Coordinate(TPatch& Patch, TCoordinate At)
{
    TPoint3D& Vector = Patch(At.Corner, At.Role);
    // An axis other than 0 or 1 gives z.
    return At.Axis == 0 ? Vector.x : At.Axis == 1 ? Vector.y : Vector.z;
}

bool SameCoordinate(TCoordinate A, TCoordinate B)
{
    return A.Corner.u == B.Corner.u && A.Corner.v == B.Corner.v && A.Role == B.Role && A.Axis == B.Axis;
}

class TSetCommand : public QUndoCommand {
public:
    TSetCommand(TPatchInUse& Patch, TCoordinate At, double Old, double New, bool Continuing)
        : Patch(Patch), At(At), Old(Old), New(New), Continuing(Continuing)
    {
        setText(QString("%1 %2 at %3").arg(RoleNames[int(At.Role)]).arg(QChar("xyz"[At.Axis])).arg(Where(At.Corner)));
    }
    void redo() override { Patch.Apply(At, New); }
    void undo() override { Patch.Apply(At, Old); }
    // QUndoStack offers a command for merging only when the ids match. TVectorCommand keeps the
    // default -1, which never merges, so the cast in mergeWith holds.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* Other) override
    {
        const auto* Next = static_cast<const TSetCommand*>(Other);
        if (!Next->Continuing || !SameCoordinate(Next->At, At))
            return false;
        // Old stays as it was: a press from 1 to 2, then held to 3 and 4, leaves one command from
        // 1 to 4, and one undo returns to 1.
        New = Next->New;
        return true;
    }

private:
    TPatchInUse& Patch;
    TCoordinate At;
    double Old, New;
    bool Continuing;
};

class TVectorCommand : public QUndoCommand {
public:
    TVectorCommand(TPatchInUse& Patch, TCorner Corner, TRole Role, TPoint3D Old, TPoint3D New)
        : Patch(Patch), Corner(Corner), Role(Role), Old(Old), New(New)
    {
        setText(QString("%1 at %2").arg(RoleNames[int(Role)]).arg(Where(Corner)));
    }
    void redo() override { Patch.Preview(Corner, Role, New); }
    void undo() override { Patch.Preview(Corner, Role, Old); }

private:
    TPatchInUse& Patch;
    TCorner Corner;
    TRole Role;
    TPoint3D Old, New;
};

} // namespace

TPatchInUse::TPatchInUse(QObject* Parent) : QObject(Parent)
{
    connect(&History, &QUndoStack::cleanChanged, this, &TPatchInUse::StateChanged);
}

double TPatchInUse::Value(TCoordinate At) const
{
    // Coordinate wants a patch it could change; here the result is only read.
    return Coordinate(const_cast<TPatch&>(Document.Patch), At);
}

QString TPatchInUse::DisplayName() const
{
    return File.isEmpty() ? QString("Standard Patch") : QFileInfo(File).fileName();
}

void TPatchInUse::Set(TCoordinate At, double NewValue, bool Continuing)
{
    const double Old = Value(At);
    // Compares bits, not values: 0.0 and -0.0 count as different and make a step, while an
    // identical NaN does not.
    if (std::memcmp(&Old, &NewValue, sizeof Old) == 0)
        return;
    History.push(new TSetCommand(*this, At, Old, NewValue, Continuing));
}

void TPatchInUse::Apply(TCoordinate At, double NewValue)
{
    Coordinate(Document.Patch, At) = NewValue;
    emit Changed();
}

// Writes without a history entry, so a caller can show passing vectors and record them as one step
// with SetVector.
void TPatchInUse::Preview(TCorner Corner, TRole Role, TPoint3D Vector)
{
    Document.Patch(Corner, Role) = Vector;
    emit Changed();
}

void TPatchInUse::SetVector(TCorner Corner, TRole Role, TPoint3D From, TPoint3D To)
{
    // The caller gives From because the patch may already hold a previewed vector.
    History.push(new TVectorCommand(*this, Corner, Role, From, To));
}

void TPatchInUse::Open(const TPatchDocument& NewDocument, const QString& FromFile)
{
    Document = NewDocument;
    File = FromFile;
    // The old commands hold values of the former patch and must go. clear can emit StateChanged
    // through cleanChanged, so the document and file name are set before it.
    History.clear();
    emit Changed();
    // Needed even if the history was clean already, since the name has changed.
    emit StateChanged();
}

void TPatchInUse::SaveAs(const QString& FileName)
{
    // Written first: if this raises an error, the old name and the modified state remain.
    WritePatchFile(FileName.toStdString(), Document);
    File = FileName;
    History.setClean();
    emit StateChanged();
}

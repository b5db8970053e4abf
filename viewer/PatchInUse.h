// The patch in use: its vectors, the file it came from, and the undo history
// of every change made to it since it was opened.
#pragma once

#include "core/Patch.h"
#include "core/PatchFile.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

// One coordinate of one of the sixteen vectors.
struct TCoordinate {
    TCorner Corner;
    TRole Role;
    int Axis; // 0 x, 1 y, 2 z
};

class TPatchInUse : public QObject {
    Q_OBJECT
public:
    explicit TPatchInUse(QObject* Parent = nullptr);

    const TPatch& Patch() const { return Document.Patch; }
    const TPatchDocument& Contents() const { return Document; }
    double Value(TCoordinate At) const;

    // The file it was read from or last saved to; empty for the standard patch.
    QString FileName() const { return File; }
    // The file's name, or "Standard Patch".
    QString DisplayName() const;
    // Changed since it was opened or last saved.
    bool IsModified() const { return !History.isClean(); }
    QUndoStack* Undo() { return &History; }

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

    // A new patch in use, with a history of its own.
    void Open(const TPatchDocument& NewDocument, const QString& FromFile);
    // Writes the patch to FileName, which it then belongs to; throws
    // EPatchFileError when it cannot.
    void SaveAs(const QString& FileName);

    // Used by the history's steps.
    void Apply(TCoordinate At, double NewValue);

signals:
    // The patch's vectors changed.
    void Changed();
    // The file it belongs to or its modified state changed.
    void StateChanged();

private:
    TPatchDocument Document{StandardPatch, ""};
    QString File;
    QUndoStack History;
};

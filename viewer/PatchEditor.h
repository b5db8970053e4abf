// The patch editor, "Kivotel - Patch": the four corners, each with its point,
// tangent along u, tangent along v and twist, x, y and z each in a number
// field. Every accepted change goes to the patch in use as one step of its
// history; the fields follow the patch, whatever changed it.
#pragma once

#include "PatchInUse.h"

#include <QWidget>

class TNumberField;

class TPatchEditor : public QWidget {
    Q_OBJECT
public:
    TPatchEditor(TPatchInUse& Patch, QWidget* Parent = nullptr);

    // The field of one coordinate.
    TNumberField* Field(TCoordinate At) const;

private slots:
    void ShowPatch();
    void ShowState();

private:
    static int Index(TCoordinate At);
    TPatchInUse& Patch;
    TNumberField* Fields[48];
};

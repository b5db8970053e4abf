// The patch editor, "Kivotel - Patch": the four corners, each with its point,
// tangent along u, tangent along v and twist, x, y and z each in a number
// field. Every accepted change goes to the session's patch in use as one step
// of its history; the fields follow the patch, whatever changed it.
#pragma once

#include "model/PatchInUse.h"

#include <QWidget>

class TModel;
class TNumberField;

class TPatchEditor : public QWidget {
    Q_OBJECT
public:
    TPatchEditor(TModel& Model, QWidget* Parent = nullptr);

    // The field of one coordinate.
    TNumberField* Field(TCoordinate At) const;

private slots:
    void ShowPatch();
    void ShowState();

private:
    static int Index(TCoordinate At);
    TModel& Model;
    TNumberField* Fields[48];
};

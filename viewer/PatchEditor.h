// The patch editor, "Kivotel - Patch": the four corners, each with its point,
// tangent along u, tangent along v and twist, x, y and z each in a number
// field. Every accepted change goes to the session's patch in use as one step
// of its history; the fields follow the patch, whatever changed it.
// The same patch can be shown in its Bezier form instead: the sixteen
// control points, x, y and z each, in the same four boxes by the corner
// whose vectors place them (core/geometry/BezierNet.h); a change of one changes those
// vectors.
#pragma once

#include "model/PatchInUse.h"

#include <QWidget>

class QRadioButton;
class QStackedWidget;
class TModel;
class TNumberField;

class TPatchEditor : public QWidget {
    Q_OBJECT
public:
    TPatchEditor(TModel& Model, QWidget* Parent = nullptr);

    // The field of one coordinate.
    TNumberField* Field(TCoordinate At) const;
    // The field of one coordinate (Axis 0 to 2) of the control point
    // Points[a][b].
    TNumberField* ControlField(int a, int b, int Axis) const { return ControlFields[(a * 4 + b) * 3 + Axis]; }
    // Which form the editor shows: the Hermite vectors, or the Bezier points.
    bool ShowsBezierForm() const;
    void ShowBezierForm(bool Bezier);

private slots:
    void ShowPatch();
    void ShowState();

private:
    static int Index(TCoordinate At);
    TModel& Model;
    TNumberField* Fields[48];
    TNumberField* ControlFields[48];
    QRadioButton* Forms[2];
    QStackedWidget* Pages;
};

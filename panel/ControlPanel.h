// The control panel, and the model it drives: the patch's coefficient table,
// the viewing angles, the evaluation of the patch and the drawing of the scene.
#pragma once

#include "platform/Controls.h"
#include "platform/SpinEdit.h"
#include "view/Graph3d_2005.h"

#include <QWidget>
#include <cstdint>

// The patch: Coefficients[i][j] is weighted by Basis(i, u) * Basis(j, v).
extern TPoint3D Coefficients[4][4];
// Viewing angles in degrees: horizontal, vertical.
extern double Alfa;
extern double Beta;
// Scratch points of the tangent vectors: the corner, and the far end.
extern TPoint3D VectorEnd;
extern TPoint3D VectorStart;

double Basis(std::int32_t Index, double t);
void SurfacePoint(double u, double v, TPoint3D& P);
// Writes the sixteen coefficient vectors of the patch.
void FillCoefficients();

class TControl_Panel : public QWidget {
public:
    TControl_Panel();

    TButton* Start_Button;
    TStaticText* StaticText10;
    TStaticText* StaticText14;
    TStaticText* StaticText15;
    TStaticText* StaticText16;
    TEdit* EditX1;
    TEdit* EditX2;
    TEdit* EditY1;
    TEdit* EditY2;
    TButton* Exit_Button;
    TStaticText* StaticText4;
    TStaticText* StaticText5;
    TSpinEdit* SpinEditAlfa;
    TSpinEdit* SpinEditBeta;

    // Event handlers
    void Construction();
    void Exit();
    void SetY2();
    void SetDraw3D();
    void ChangeView();

    void LoadParameters();

    // Draws the whole picture into Draw3D's raster; uses nothing of the panel.
    static void DrawSurface(double Alfa, double Beta);

private:
    void LoadWorldWindow();
};

extern TControl_Panel* Control_Panel;

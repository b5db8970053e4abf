// The whole picture: the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves.
#include "ControlPanel.h"

#include "platform/FloatMath.h"

TPoint3D VectorStart = {};
TPoint3D VectorEnd = {};

namespace {

enum TSide { Minus, Plus };

// A tangent vector drawn on its tangent line from its far end to the corner.
void DrawTangent(const TPoint3D& Corner, const TPoint3D& Vector, TSide Side, std::uint8_t Red,
                 std::uint8_t Green)
{
    VectorEnd = Corner;
    const Extended Sign = Side == Plus ? 1 : -1;
    VectorStart.x = Stored(VectorEnd.x + Sign * Vector.x);
    VectorStart.y = Stored(VectorEnd.y + Sign * Vector.y);
    VectorStart.z = Stored(VectorEnd.z + Sign * Vector.z);
    Draw3D->PenLine3D(VectorStart, VectorEnd, Red, Green, 0);
}

// Does a parameter stepped from 0 still lie within 1 + Step?
bool WithinSweep(double Parameter, double Step)
{
    return 1 + Extended(Step) >= Parameter;
}

} // namespace

void TControl_Panel::DrawSurface(double Alfa, double Beta)
{
    TDraw3D& View = *Draw3D;
    const Extended Width = View.Image->width(), Height = View.Image->height();
    View.Y2 = Stored(Divide((Extended(View.X2) - View.X1) * Height, Width) + View.Y1);
    View.SetWindow(View.X1, View.X2, View.Y1, View.Y2);
    View.SetAxonometry(Alfa, Beta);

    const auto& C = Coefficients;
    DrawTangent(C[1][1], C[1][0], Minus, 150, 0);
    DrawTangent(C[1][1], C[0][1], Minus, 0, 150);
    DrawTangent(C[1][2], C[1][3], Plus, 150, 0);
    DrawTangent(C[1][2], C[0][2], Minus, 0, 150);
    DrawTangent(C[2][1], C[2][0], Minus, 150, 0);
    DrawTangent(C[2][1], C[3][1], Plus, 0, 150);
    DrawTangent(C[2][2], C[3][2], Plus, 0, 150);
    DrawTangent(C[2][2], C[2][3], Plus, 150, 0);

    View.DU = 0.05;
    View.DV = 0.05;
    for (View.U = 0; WithinSweep(View.U, View.DU); View.U = Stored(Extended(View.U) + View.DU)) {
        int k = 0;
        for (View.V = 0; WithinSweep(View.V, View.DV); View.V = Stored(Extended(View.V) + View.DV))
            SurfacePoint(View.U, View.V, View.PolyPoints[k++]);
        View.Polyline3D(View.PolyPoints, k, 0, 0, 200);
    }
    for (View.V = 0; WithinSweep(View.V, View.DV); View.V = Stored(Extended(View.V) + View.DV)) {
        int k = 0;
        for (View.U = 0; WithinSweep(View.U, View.DU); View.U = Stored(Extended(View.U) + View.DU))
            SurfacePoint(View.U, View.V, View.PolyPoints[k++]);
        View.Polyline3D(View.PolyPoints, k, 0, 0, 200);
    }
    View.Image->Repaint();
}

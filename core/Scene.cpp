#include "Scene.h"

#include "FloatMath.h"

namespace {

// Does a parameter stepped from 0 still lie within 1 + Step? The bound is
// formed in extended precision.
bool WithinSweep(double Parameter, double Step)
{
    return 1 + Extended(Step) >= Parameter;
}

double NextParameter(double Parameter, double Step)
{
    return Stored(Extended(Parameter) + Step);
}

} // namespace

void TScene::FillCoefficients(const TPatch& Patch)
{
    if (Table == Patch)
        return;
    Table = Patch;
    Net.Invalidate();
}

void TScene::Redraw()
{
    View.Target.Clear(Palette.Background);
    DrawSurface(Alfa, Beta);
}

// The tangent vector of Role at Corner on its tangent line, drawn from its far
// end to the corner: a vector that belongs to parameter value 0 is subtracted
// from the corner, one that belongs to 1 added, so the segment lies on the far
// side of the corner from the patch.
void TScene::DrawTangent(TCorner Corner, TRole Role, TColour Colour)
{
    const TPoint3D& Vector = Table(Corner, Role);
    const int Parameter = Role == TRole::TangentU ? Corner.u : Corner.v;
    const Extended Sign = Parameter == 1 ? 1 : -1;
    VectorEnd = Table(Corner, TRole::Point);
    VectorStart.x = Stored(VectorEnd.x + Sign * Vector.x);
    VectorStart.y = Stored(VectorEnd.y + Sign * Vector.y);
    VectorStart.z = Stored(VectorEnd.z + Sign * Vector.z);
    View.PenLine3D(VectorStart, VectorEnd, Colour);
}

void TScene::DrawSurface(double Alfa, double Beta)
{
    const Extended Width = View.Target.Width(), Height = View.Target.Height();
    View.Y2 = Stored(Divide((Extended(View.X2) - View.X1) * Height, Width) + View.Y1);
    View.SetWindow(View.X1, View.X2, View.Y1, View.Y2);
    View.SetAxonometry(Alfa, Beta);

    // Red along v first at three corners; at (1, 1) green along u comes first.
    DrawTangent({0, 0}, TRole::TangentV, Palette.TangentV);
    DrawTangent({0, 0}, TRole::TangentU, Palette.TangentU);
    DrawTangent({0, 1}, TRole::TangentV, Palette.TangentV);
    DrawTangent({0, 1}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 0}, TRole::TangentV, Palette.TangentV);
    DrawTangent({1, 0}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 1}, TRole::TangentU, Palette.TangentU);
    DrawTangent({1, 1}, TRole::TangentV, Palette.TangentV);

    // The net: curves of constant u, then of constant v, each stepping its
    // parameter from 0 by repeated addition of the step (21 values, the last
    // 2^-52 above 1), each curve's points passing through PolyPoints.
    View.DU = 0.05;
    View.DV = 0.05;
    int i = 0;
    for (View.U = 0; WithinSweep(View.U, View.DU); View.U = NextParameter(View.U, View.DU), ++i) {
        int k = 0;
        for (View.V = 0; WithinSweep(View.V, View.DV); View.V = NextParameter(View.V, View.DV), ++k)
            Net.Point(Table, i, k, View.U, View.V, View.PolyPoints[k]);
        View.Polyline3D(View.PolyPoints, std::uint16_t(k), Palette.Net);
    }
    int j = 0;
    for (View.V = 0; WithinSweep(View.V, View.DV); View.V = NextParameter(View.V, View.DV), ++j) {
        int k = 0;
        for (View.U = 0; WithinSweep(View.U, View.DU); View.U = NextParameter(View.U, View.DU), ++k)
            Net.Point(Table, k, j, View.U, View.V, View.PolyPoints[k]);
        View.Polyline3D(View.PolyPoints, std::uint16_t(k), Palette.Net);
    }
}

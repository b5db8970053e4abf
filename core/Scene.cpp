#include "Scene.h"

#include "FloatMath.h"

#include <cstring>

const TSweep& SweepOf(double Step)
{
    static TSweep Sweep;
    if (Sweep.Count >= 0 && std::memcmp(&Sweep.Step, &Step, sizeof Step) == 0)
        return Sweep;
    Sweep.Step = Step;
    Sweep.Count = 0;
    double Parameter = 0;
    while (1 + Extended(Step) >= Parameter && Sweep.Count < PolyCapacity) {
        Sweep.Values[Sweep.Count++] = Parameter;
        Parameter = Stored(Extended(Parameter) + Step);
    }
    Sweep.Beyond = Parameter;
    return Sweep;
}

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

int TangentSide(TCorner Corner, TRole Role)
{
    const int Parameter = Role == TRole::TangentU ? Corner.u : Corner.v;
    return Parameter == 1 ? 1 : -1;
}

TPoint3D TangentTip(const TPatch& Table, TCorner Corner, TRole Role)
{
    const TPoint3D& Vector = Table(Corner, Role);
    const TPoint3D& Point = Table(Corner, TRole::Point);
    const Extended Sign = TangentSide(Corner, Role);
    return {Stored(Point.x + Sign * Vector.x), Stored(Point.y + Sign * Vector.y),
            Stored(Point.z + Sign * Vector.z)};
}

// The tangent vector of Role at Corner on its tangent line, drawn from its far
// end to the corner.
void TScene::DrawTangent(TCorner Corner, TRole Role, TColour Colour)
{
    View.PenLine3D(TangentTip(Table, Corner, Role), Table(Corner, TRole::Point), Colour);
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
    // parameter from 0 by repeated addition of the step, each curve's points
    // passing through one buffer. The net's point (i, k) has the key
    // i * 21 + k in both families, so the view projects it and the target
    // maps it once per picture.
    const TSweep& Us = SweepOf(NetStep);
    const TSweep& Vs = SweepOf(NetStep);
    TPointKey Keys[PolyCapacity];
    for (int i = 0; i < Us.Count; ++i) {
        for (int k = 0; k < Vs.Count; ++k) {
            Net.Point(Table, i, k, Us.Values[i], Vs.Values[k], Curve[k]);
            Keys[k] = TNet::Key(i, k);
        }
        View.Polyline3D(Curve, std::uint16_t(Vs.Count), Palette.Net, Keys);
    }
    for (int j = 0; j < Vs.Count; ++j) {
        for (int k = 0; k < Us.Count; ++k) {
            Net.Point(Table, k, j, Us.Values[k], Vs.Values[j], Curve[k]);
            Keys[k] = TNet::Key(k, j);
        }
        View.Polyline3D(Curve, std::uint16_t(Us.Count), Palette.Net, Keys);
    }
}

// The whole picture: the eight corner tangent vectors and the net of 21 + 21
// isoparametric curves.
#include "ControlPanel.h"

#include "platform/FloatMath.h"

#include <algorithm>
#include <cstring>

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

double NextParameter(double Parameter, double Step)
{
    return Stored(Extended(Parameter) + Step);
}

// The points of the net, evaluated once for a coefficient table and kept
// while the table stays the same: the picture changes with the angles, the
// points only with the table. The table is compared as a whole, bit for bit,
// on every drawing, since anybody may write to Coefficients.
constexpr int NetSize = 21; // parameter values per sweep at a step of 0.05

struct TNet {
    bool Valid = false;
    TPoint3D Table[4][4];
    double DU, DV;
    double Us[NetSize], Vs[NetSize]; // the values the sweeps step through
    double UEnd, VEnd;               // and the first ones beyond
    TPoint3D Points[NetSize][NetSize]; // [u][v]
};

// The parameter values of a sweep from 0, as the drawing steps them, and
// the value it stops at; false if there are not NetSize of them.
bool SweepValues(double Step, double (&Values)[NetSize], double& End)
{
    int Count = 0;
    double P = 0;
    for (; WithinSweep(P, Step); P = NextParameter(P, Step)) {
        if (Count == NetSize)
            return false;
        Values[Count++] = P;
    }
    End = P;
    return Count == NetSize;
}

// The net for the table as it is now, or none if the sweeps do not have
// NetSize values or a point cannot be evaluated (an overflow fault): the
// drawing then evaluates point by point, and faults where it always did.
const TNet* NetOfTheTable(double DU, double DV)
{
    static TNet Net;
    if (Net.Valid && Net.DU == DU && Net.DV == DV
        && std::memcmp(Net.Table, Coefficients, sizeof Net.Table) == 0)
        return &Net;
    Net.Valid = false;
    if (!SweepValues(DU, Net.Us, Net.UEnd) || !SweepValues(DV, Net.Vs, Net.VEnd))
        return nullptr;
    try {
        for (int i = 0; i < NetSize; ++i)
            for (int k = 0; k < NetSize; ++k)
                SurfacePoint(Net.Us[i], Net.Vs[k], Net.Points[i][k]);
    } catch (const EFloatError&) {
        return nullptr;
    }
    std::memcpy(Net.Table, Coefficients, sizeof Net.Table);
    Net.DU = DU;
    Net.DV = DV;
    Net.Valid = true;
    return &Net;
}

// The net's curves, each point mapped to its pixel once for both of its
// curves. Every curve's points pass through PolyPoints, and U and V are left
// as the sweeps leave them. False, with nothing drawn, if a point cannot be
// placed on the raster.
bool DrawMappedNet(TDraw3D& View, const TNet& Net)
{
    TScreenPoint Pixels[NetSize][NetSize];
    try {
        View.MapPoints(&Net.Points[0][0], NetSize * NetSize, &Pixels[0][0]);
    } catch (const EFloatError&) {
        return false;
    }
    for (int i = 0; i < NetSize; ++i) {
        View.U = Net.Us[i];
        std::copy_n(Net.Points[i], NetSize, View.PolyPoints);
        View.V = Net.VEnd;
        View.PixelPolyline(Pixels[i], NetSize, 0, 0, 200);
    }
    for (int j = 0; j < NetSize; ++j) {
        View.V = Net.Vs[j];
        TScreenPoint Curve[NetSize];
        for (int k = 0; k < NetSize; ++k) {
            View.PolyPoints[k] = Net.Points[k][j];
            Curve[k] = Pixels[k][j];
        }
        View.U = Net.UEnd;
        View.PixelPolyline(Curve, NetSize, 0, 0, 200);
    }
    View.V = Net.VEnd;
    return true;
}

// The net's curves, each segment projected and mapped as Polyline3D does, so
// that a point that cannot be placed faults at its segment, the curves before
// it drawn. The points come from the net when there is one.
void DrawNetBySegments(TDraw3D& View, const TNet* Net)
{
    int i = 0;
    for (View.U = 0; WithinSweep(View.U, View.DU); View.U = NextParameter(View.U, View.DU), ++i) {
        int k = 0;
        for (View.V = 0; WithinSweep(View.V, View.DV); View.V = NextParameter(View.V, View.DV), ++k) {
            if (Net)
                View.PolyPoints[k] = Net->Points[i][k];
            else
                SurfacePoint(View.U, View.V, View.PolyPoints[k]);
        }
        View.Polyline3D(View.PolyPoints, k, 0, 0, 200);
    }
    int j = 0;
    for (View.V = 0; WithinSweep(View.V, View.DV); View.V = NextParameter(View.V, View.DV), ++j) {
        int k = 0;
        for (View.U = 0; WithinSweep(View.U, View.DU); View.U = NextParameter(View.U, View.DU), ++k) {
            if (Net)
                View.PolyPoints[k] = Net->Points[k][j];
            else
                SurfacePoint(View.U, View.V, View.PolyPoints[k]);
        }
        View.Polyline3D(View.PolyPoints, k, 0, 0, 200);
    }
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

    // The net: 21 curves along u, then 21 along v, each curve's points
    // passing through PolyPoints.
    View.DU = 0.05;
    View.DV = 0.05;
    const TNet* const Net = NetOfTheTable(View.DU, View.DV);
    if (!Net || !DrawMappedNet(View, *Net))
        DrawNetBySegments(View, Net);
    View.Image->Repaint();
}

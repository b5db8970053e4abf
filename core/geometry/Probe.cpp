#include "core/geometry/Probe.h"

#include "core/arithmetic/FloatMath.h"

#include <cstddef>

namespace {

double TPoint3D::*const Axes[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};

// The Order-th derivative (1 or 2) of Basis(Index, t), in the table's index
// order, its powers built by repeated multiplication as Basis builds them.
double BasisDerivative(int Index, int Order, double t)
{
    const Extended T = t;
    if (Order == 1) {
        switch (Index) {
        case 0: return Stored(((3 * T) * T - 4 * T) + 1);
        case 1: return Stored((6 * T) * T - 6 * T);
        case 2: return Stored((-6 * T) * T + 6 * T);
        case 3: return Stored((3 * T) * T - 2 * T);
        default: return 0;
        }
    }
    switch (Index) {
    case 0: return Stored(6 * T - 4);
    case 1: return Stored(12 * T - 6);
    case 2: return Stored(-12 * T + 6);
    case 3: return Stored(6 * T - 2);
    default: return 0;
    }
}

// The four functions of order Order (0 the functions themselves) at t.
void Functions(int Order, double t, double (&F)[4])
{
    for (int k = 0; k < 4; ++k)
        F[k] = Order == 0 ? Basis(k, t) : BasisDerivative(k, Order, t);
}

// The sum of Fu[i] * Fv[j] * Table[i][j], in the order SurfacePoint takes
// it, each coordinate kept in extended precision and stored once.
TPoint3D Blended(const TPatch& Patch, const double (&Fu)[4], const double (&Fv)[4])
{
    TPoint3D P;
    for (double TPoint3D::*c : Axes) {
        Extended Sum = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                Sum += Fv[j] * (Fu[i] * Extended(Patch.Table[i][j].*c));
        P.*c = Stored(Sum);
    }
    return P;
}

TPoint3D Derivative(const TPatch& Patch, double u, double v, int OrderU, int OrderV)
{
    double Fu[4], Fv[4];
    Functions(OrderU, u, Fu);
    Functions(OrderV, v, Fv);
    return Blended(Patch, Fu, Fv);
}

// A . B of stored vectors, or of a stored vector and an extended one.
Extended Dot(const TPoint3D& A, Extended Bx, Extended By, Extended Bz)
{
    return (A.x * Bx + A.y * By) + A.z * Bz;
}

constexpr TCorner Corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
constexpr TRole Roles[4] = {TRole::Point, TRole::TangentU, TRole::TangentV, TRole::Twist};

} // namespace

THermiteValues HermiteValuesAt(double t)
{
    return {Basis(1, t), Basis(2, t), Basis(0, t), Basis(3, t)};
}

TProbe ProbeOf(const TPatch& Patch, double u, double v)
{
    TProbe Probe{};
    Probe.u = u;
    Probe.v = v;
    SurfacePoint(Patch, u, v, Probe.Point);
    Probe.Pu = Derivative(Patch, u, v, 1, 0);
    Probe.Pv = Derivative(Patch, u, v, 0, 1);
    Probe.Puu = Derivative(Patch, u, v, 2, 0);
    Probe.Puv = Derivative(Patch, u, v, 1, 1);
    Probe.Pvv = Derivative(Patch, u, v, 0, 2);

    // X = Pu x Pv. Its coordinates are products of 64-bit reals, so in the
    // extended range neither X nor the powers of its length below can
    // overflow, nor underflow to zero unless X is zero.
    const TPoint3D& A = Probe.Pu;
    const TPoint3D& B = Probe.Pv;
    const Extended Xx = Extended(A.y) * B.z - Extended(A.z) * B.y;
    const Extended Xy = Extended(A.z) * B.x - Extended(A.x) * B.z;
    const Extended Xz = Extended(A.x) * B.y - Extended(A.y) * B.x;
    const Extended Length2 = (Xx * Xx + Xy * Xy) + Xz * Xz; // EG - F^2
    if (Length2 != 0) {
        const Extended Length = SquareRoot(Length2);
        Probe.Normal = TPoint3D{Stored(Divide(Xx, Length)), Stored(Divide(Xy, Length)),
                                Stored(Divide(Xz, Length))};
        // The first fundamental form, and the second times |X|: L |X|,
        // M |X|, N |X|.
        const Extended E = Dot(A, A.x, A.y, A.z);
        const Extended F = Dot(A, B.x, B.y, B.z);
        const Extended G = Dot(B, B.x, B.y, B.z);
        const Extended L = Dot(Probe.Puu, Xx, Xy, Xz);
        const Extended M = Dot(Probe.Puv, Xx, Xy, Xz);
        const Extended N = Dot(Probe.Pvv, Xx, Xy, Xz);
        Probe.GaussianCurvature = Stored(Divide(L * N - M * M, Length2 * Length2));
        Probe.MeanCurvature =
            Stored(Divide((E * N - 2 * F * M) + G * L, (2 * Length2) * Length));
    }

    double Bu[4], Bv[4];
    Functions(0, u, Bu);
    Functions(0, v, Bv);
    Probe.HermiteU = HermiteValuesAt(u);
    Probe.HermiteV = HermiteValuesAt(v);
    int Term = 0;
    for (const TCorner Corner : Corners)
        for (const TRole Role : Roles) {
            // Where the patch's table holds this vector.
            const std::ptrdiff_t Place = &Patch(Corner, Role) - &Patch.Table[0][0];
            const int i = int(Place / 4), j = int(Place % 4);
            TBlendTerm& Blend = Probe.Blend[Term++];
            Blend.Corner = Corner;
            Blend.Role = Role;
            Blend.Weight = Stored(Extended(Bu[i]) * Bv[j]);
            Blend.Vector = Patch.Table[i][j];
            for (double TPoint3D::*c : Axes)
                Blend.Contribution.*c = Stored(Bv[j] * (Bu[i] * Extended(Blend.Vector.*c)));
        }
    return Probe;
}

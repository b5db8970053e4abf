/*
 * Finds a patch's vectors by corner and role, and evaluates its points as a weighted sum over the
 * table. Both rely on one index order: the row and column chosen for a vector are also the indices
 * of the Basis functions that weight it. The order of operations is part of the result, since each
 * store rounds.
 */
#include "core/geometry/Patch.h"

#include "core/arithmetic/FloatMath.h"

#include <cstring>

namespace {

// The table index of a corner's value (parameter 0 or 1) and of its
// derivative in one direction.
int ValueIndex(int Parameter)
{
    return Parameter == 0 ? 1 : 2;
}

int DerivativeIndex(int Parameter)
{
    return Parameter == 0 ? 0 : 3;
}

} // namespace

const TPoint3D& TPatch::operator()(TCorner Corner, TRole Role) const
{
    // A twist is a derivative both ways, so it sets both flags: at u1v0 the twist is Table[3][0],
    // the tangent along u Table[3][1].
    const bool AlongU = Role == TRole::TangentU || Role == TRole::Twist;
    const bool AlongV = Role == TRole::TangentV || Role == TRole::Twist;
    const int i = AlongU ? DerivativeIndex(Corner.u) : ValueIndex(Corner.u);
    const int j = AlongV ? DerivativeIndex(Corner.v) : ValueIndex(Corner.v);
    return Table[i][j];
}

TPoint3D& TPatch::operator()(TCorner Corner, TRole Role)
{
    // The cast only removes the const added here to reuse the lookup above.
    return const_cast<TPoint3D&>(static_cast<const TPatch&>(*this)(Corner, Role));
}

bool operator==(const TPatch& A, const TPatch& B)
{
    // Comparing bytes makes 0 and -0 differ, while a NaN equals one with the same bits.
    return std::memcmp(A.Table, B.Table, sizeof A.Table) == 0;
}

const TPatch StandardPatch{{
    {{0, 0, 0}, {100, 100, 200}, {50, -100, 200}, {0, 0, 0}},
    {{-100, 100, 200}, {-150, -150, 0}, {-150, 150, 0}, {-100, 50, -200}},
    {{100, 100, -200}, {150, -150, 0}, {150, 150, 0}, {100, 50, 200}},
    {{0, 0, 0}, {100, -100, 200}, {50, 100, 200}, {0, 0, 0}},
}};

// The powers are built by repeated multiplication, in the order written.
double Basis(std::int32_t Index, double t)
{
    const Extended T = t;
    // At t = 0.5 the four cases give 0.125, 0.5, 0.5 and -0.125.
    switch (Index) {
    case 0: return Stored(((T * T) * T - (2 * T) * T) + T);
    case 1: return Stored((((2 * T) * T) * T - (3 * T) * T) + 1);
    case 2: return Stored(((-2 * T) * T) * T + (3 * T) * T);
    case 3: return Stored((T * T) * T - T * T);
    default: return 0;
    }
}

void SurfacePoint(const TPatch& Patch, double u, double v, TPoint3D& P)
{
    double Bu[4], Bv[4];
    for (int k = 0; k < 4; ++k) {
        Bu[k] = Basis(k, u);
        Bv[k] = Basis(k, v);
    }
    double TPoint3D::*const Axes[3] = {&TPoint3D::x, &TPoint3D::y, &TPoint3D::z};
    for (double TPoint3D::*c : Axes) {
        P.*c = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const Extended a = Bu[i] * Extended(Patch.Table[i][j].*c);
                const Extended b = Bv[j] * a;
                // Keeping the sum in Extended until the end could change the last bits of P.
                P.*c = Stored(P.*c + b);
            }
    }
}

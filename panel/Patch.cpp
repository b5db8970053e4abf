// The patch: its coefficient table, the Hermite basis and the evaluation of
// one point.
#include "ControlPanel.h"

#include "platform/FloatMath.h"

TPoint3D Coefficients[4][4] = {};
double Alfa = 0;
double Beta = 0;

// Index order: slope at 0, value at 0, value at 1, slope at 1.
double Basis(std::int32_t Index, double t)
{
    const Extended T = t;
    switch (Index) {
    case 0: return Stored(((T * T) * T - (2 * T) * T) + T);
    case 1: return Stored((((2 * T) * T) * T - (3 * T) * T) + 1);
    case 2: return Stored(((-2 * T) * T) * T + (3 * T) * T);
    case 3: return Stored((T * T) * T - T * T);
    default: return 0;
    }
}

// Sums Basis(i, u) * C[i][j] * Basis(j, v) over i, then j, one coordinate at
// a time, the running sum stored as a 64-bit real after every term.
void SurfacePoint(double u, double v, TPoint3D& P)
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
                const Extended a = Bu[i] * Extended(Coefficients[i][j].*c);
                const Extended b = Bv[j] * a;
                P.*c = Stored(P.*c + b);
            }
    }
}

void FillCoefficients()
{
    static const TPoint3D Table[4][4] = {
        {{0, 0, 0}, {100, 100, 200}, {50, -100, 200}, {0, 0, 0}},
        {{-100, 100, 200}, {-150, -150, 0}, {-150, 150, 0}, {-100, 50, -200}},
        {{100, 100, -200}, {150, -150, 0}, {150, 150, 0}, {100, 50, 200}},
        {{0, 0, 0}, {100, -100, 200}, {50, 100, 200}, {0, 0, 0}},
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Coefficients[i][j] = Table[i][j];
}

// The numbers of a patch at one parameter point (u, v): the point, its
// derivatives, the unit normal and the curvatures there, and the blend of the
// sixteen vectors that makes the point.
#pragma once

#include "core/geometry/Patch.h"

#include <optional>

// One of the sixteen terms of the blend: the vector at Corner in Role, the
// weight that multiplies it (the product of a cubic Hermite function of u
// and one of v: the value functions for a point, the derivative functions
// along u for a tangent along u, along v for one along v, both for a
// twist), and their product.
struct TBlendTerm {
    TCorner Corner;
    TRole Role;
    double Weight;
    TPoint3D Vector;
    TPoint3D Contribution;
};

// The four cubic Hermite functions at one parameter t.
struct THermiteValues {
    double Point0;   // 2t^3 - 3t^2 + 1: weights the value at 0
    double Point1;   // -2t^3 + 3t^2: weights the value at 1
    double Tangent0; // t^3 - 2t^2 + t: weights the derivative at 0
    double Tangent1; // t^3 - t^2: weights the derivative at 1
};

// The four functions at t, each Basis's (core/geometry/Patch.h).
THermiteValues HermiteValuesAt(double t);

struct TProbe {
    double u, v;
    // P(u, v), exactly as SurfacePoint evaluates it.
    TPoint3D Point;
    // The first and second partial derivatives.
    TPoint3D Pu, Pv, Puu, Puv, Pvv;
    // Pu x Pv over its length; none where Pu x Pv is zero (a corner whose
    // tangents vanish or are parallel).
    std::optional<TPoint3D> Normal;
    // The Gaussian curvature K = (LN - M^2) / (EG - F^2) and the mean
    // curvature H = (EN - 2FM + GL) / (2 (EG - F^2)), from the first (E, F, G)
    // and second (L, M, N, along Normal) fundamental forms; none where the
    // normal is none. H is positive where the surface bends towards Normal.
    std::optional<double> GaussianCurvature, MeanCurvature;
    THermiteValues HermiteU, HermiteV;
    // In the patch file's order: the corners u0v0, u1v0, u0v1, u1v1, and at
    // each the point, the tangent along u, the tangent along v, the twist.
    TBlendTerm Blend[16];
};

// The probe of Patch at (u, v), each in [0, 1].
//
// Every value is worked out in extended precision and stored as a 64-bit
// real: the Hermite functions are Basis's; a weight is the product of two of
// them; a contribution is the term SurfacePoint adds for that vector,
// Basis(j, v) * (Basis(i, u) * vector), stored; a derivative sums its sixteen
// terms (the derivatives of the Hermite functions at u and v in place of
// them) and is stored once; the normal and the curvatures are computed from
// the stored derivatives. A value too large for a 64-bit real raises the
// overflow fault.
TProbe ProbeOf(const TPatch& Patch, double u, double v);

// The probe's numbers as the probe panels show them, the desktop's and the
// page's alike: P(u, v), Pu, Pv, the unit normal and the two curvatures,
// each named, and the blend of the sixteen vectors that makes P, a row a
// term. Every number is the shortest text that reads back to the same bits,
// a vector "(x, y, z)".
#pragma once

#include "core/geometry/Probe.h"

#include <array>
#include <string>

struct TNamedText {
    std::string Name, Text;
};

struct TProbeTexts {
    // "P(u, v)", "Pu", "Pv", "normal", "Gaussian curvature K", "mean
    // curvature H", in that order; the normal and the curvatures are "none
    // (Pu and Pv are parallel)" where the probe has none.
    std::array<TNamedText, 6> Values;
    // The sixteen terms in the probe's order, each in the columns that
    // BlendColumns names: the corner "(1, 0)", the vector's role ("tangent
    // along u"), the weight, the vector and its contribution.
    std::array<std::array<std::string, 5>, 16> Blend;
};

// The blend's column headings: "Corner", "Vector", "Weight", "Value",
// "Contribution".
extern const char* const BlendColumns[5];

// "(x, y, z)", each coordinate the shortest text that reads back to it.
std::string ProbeVectorText(const TPoint3D& P);

TProbeTexts ProbeTextsOf(const TProbe& Probe);

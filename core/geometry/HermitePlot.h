// The points of a plot of the four cubic Hermite functions on [0, 1], which
// the probe panels (the desktop's and the page's) draw with u and v marked:
// the same curves, worked out once here.
#pragma once

#include "core/geometry/Probe.h"

#include <vector>

// The functions' values lie from HermitePlotLow (a little below the least,
// -4/27, of the derivative functions) to HermitePlotHigh: the plot's
// vertical range.
constexpr double HermitePlotLow = -0.15;
constexpr double HermitePlotHigh = 1;

struct THermitePlotPoint {
    double t;
    THermiteValues Values; // as HermiteValuesAt gives them
};

// The four functions at t = Step / Steps for Step = 0 to Steps (Steps at
// least 1): Steps + 1 points of each curve, from t = 0 to t = 1.
std::vector<THermitePlotPoint> HermitePlotPoints(int Steps);

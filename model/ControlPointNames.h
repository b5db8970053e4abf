// The names of the Bezier control points in the patch editors, the
// desktop's and the page's: each in its corner's box, in the row of the
// vector that places it (ControlPointOf, core/geometry/BezierNet.h).
#pragma once

#include "core/geometry/Patch.h"

#include <string>

// The textbook's short name of Points[a][b]: "b(1, 0)".
std::string ControlPointLabel(int a, int b);

// What the point is to the corner, and its place: "Corner (0, 0)", "Beside
// along u (1, 0)", "Beside along v (0, 1)", "Inner (1, 1)".
std::string ControlPointTitle(TCorner Corner, TRole Role);

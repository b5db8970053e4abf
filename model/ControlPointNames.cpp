/*
 * Formats a control point's grid place as text, bare or after its role.
 */
#include "ControlPointNames.h"

#include "core/geometry/BezierNet.h"

std::string ControlPointLabel(int a, int b)
{
    return "b(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}

std::string ControlPointTitle(TCorner Corner, TRole Role)
{
    // Indexed by int(Role), so the order must follow TRole's values.
    static const char* const Names[4] = {"Corner", "Beside along u", "Beside along v", "Inner"};
    const TNetPlace At = ControlPointOf(Corner, Role);
    return std::string(Names[int(Role)]) + " (" + std::to_string(At.a) + ", " + std::to_string(At.b) + ")";
}

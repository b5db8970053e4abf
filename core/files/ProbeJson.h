// The probe's numbers as a JSON document, for answer sheets:
//
//   {"u": 0.5, "v": 0.25, "point": [x, y, z], "pu": [...], "pv": [...],
//    "puu": [...], "puv": [...], "pvv": [...], "normal": [...] or null,
//    "gaussian_curvature": K or null, "mean_curvature": H or null,
//    "hermite_u": {"point_0": ..., "point_1": ..., "tangent_0": ..., "tangent_1": ...},
//    "hermite_v": {...},
//    "blend": [{"corner": "u0v0", "role": "point", "weight": w,
//               "vector": [...], "contribution": [...]}, ... sixteen terms]}
//
// The corners and roles are named as patch files name them, in their order;
// the Hermite functions by the vector each weights (point_0 the value at
// parameter 0, tangent_1 the derivative at 1). Every number is written as
// patch files write them: the shortest text that reads back to the same bits.
#pragma once

#include "core/geometry/Probe.h"

#include <string>

// The document's text, one key a line and one blend term a line, ending with
// a line break.
std::string ProbeJson(const TProbe& Probe);

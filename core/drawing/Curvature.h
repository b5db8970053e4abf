// The curvature looks: the patch filled in the colour of its Gaussian or
// mean curvature (core/geometry/Probe.h's formulas), on a diverging scale that every
// common colour-vision deficiency reads: blue for negative values, a light
// grey that is nearly white for zero, orange to red for positive ones
// (ColorBrewer's red-blue scale of five classes). A class sees bowls (K > 0)
// in warm colours, saddles (K < 0) in blue, and flat or cylindrical parts
// (K = 0) light. The mean curvature's sign is that of core/geometry/Probe.h: positive
// where the surface bends towards Pu x Pv.
#pragma once

#include "core/drawing/Look.h"
#include "core/geometry/Geometry.h"
#include "core/geometry/Patch.h"

#include <string>
#include <vector>

// The scale's colours from -Range (blue) through 0 (light) to +Range (red),
// in four straight pieces between five stops; beyond the range its ends. A
// zero range, or a value that is not a number, gives the light middle.
TColour CurvatureColour(double Value, double Range);

// The curvature of Kind (Gaussian or Mean) at (u, v) of Patch, as ProbeOf
// works it out; 0 where it has none (a point without a normal). Raises the
// overflow fault as ProbeOf does.
double CurvatureAt(const TPatch& Patch, TSurfaceFill Kind, double u, double v);

// The curvature of Kind at each of a set of parameter points of one patch,
// and the scale's range: the magnitude that nine tenths of them stay within
// (the few beyond, near a corner where the curvature grows steeply, take the
// scale's ends), rounded up to the three significant digits the legend
// shows.
struct TCurvatureField {
    std::vector<double> Values;
    double Range = 0;
};
void FillCurvatureField(const TPatch& Patch, TSurfaceFill Kind, const std::vector<TPatchPoint>& Points,
                        TCurvatureField& Field);

// A number of the legend in three significant digits, with a point for the
// decimals whatever the locale, fixed from 0.001 to 999, else with an
// exponent: "0", "0.25", "123", "1.23e4", "-1.5e-5",
// "+" before a positive value when Signed.
std::string LegendNumber(double Value, bool Signed = false);
// Value rounded up in magnitude to three significant digits, so that the
// legend's number bounds the colours.
double LegendRange(double Value);

/*
 * Samples the Hermite functions at evenly spaced parameters, both ends included.
 */
#include "core/geometry/HermitePlot.h"

std::vector<THermitePlotPoint> HermitePlotPoints(int Steps)
{
    if (Steps < 1)
        Steps = 1;
    std::vector<THermitePlotPoint> Points;
    Points.reserve(std::size_t(Steps) + 1);
    for (int Step = 0; Step <= Steps; ++Step) {
        // Dividing afresh, not adding up steps, makes the last t exactly 1.
        const double t = double(Step) / Steps;
        Points.push_back({t, HermiteValuesAt(t)});
    }
    return Points;
}

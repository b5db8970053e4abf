/*
 * Works out a patch's curvature at given points, derives one symmetric range from the magnitudes,
 * and turns values into colours and legend texts. FillCurvatureField needs the values before it
 * can set the range, and CurvatureColour needs that range to place a value among the five stops.
 * The range and the legend's numbers both go through Scientific, so they round to the same three
 * digits and the number shown is the very bound of the colours.
 */
#include "core/drawing/Curvature.h"

#include "core/geometry/Probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr TColour Stops[5] = {
    {5, 113, 176},   // -1: blue
    {146, 197, 222}, // -1/2: light blue
    {247, 247, 247}, // 0: light grey, nearly white
    {244, 165, 130}, // +1/2: light orange
    {202, 0, 32},    // +1: red
};

std::uint8_t Mix(std::uint8_t From, std::uint8_t To, double Share)
{
    return std::uint8_t(std::floor(From + (double(To) - From) * Share + 0.5));
}

} // namespace

TColour CurvatureColour(double Value, double Range)
{
    // Written as a negation so that a range that is not a number also ends here, before the
    // division.
    if (!(Range > 0) || std::isnan(Value))
        return Stops[2];
    double t = Value / Range;
    t = t < -1 ? -1 : t > 1 ? 1 : t;
    const double Place = (t + 1) * 2; // 0 to 4 along the stops
    int Piece = int(Place);
    // At Value = Range, Place is 4 and Piece would be 4, with no stop after it; held at 3, Share
    // becomes 1 and gives the last stop exactly.
    if (Piece > 3)
        Piece = 3;
    const double Share = Place - Piece;
    const TColour A = Stops[Piece], B = Stops[Piece + 1];
    return {Mix(A.Red, B.Red, Share), Mix(A.Green, B.Green, Share), Mix(A.Blue, B.Blue, Share)};
}

double CurvatureAt(const TPatch& Patch, TSurfaceFill Kind, double u, double v)
{
    const TProbe Probe = ProbeOf(Patch, u, v);
    const std::optional<double>& Value = Kind == TSurfaceFill::Mean ? Probe.MeanCurvature : Probe.GaussianCurvature;
    return Value && std::isfinite(*Value) ? *Value : 0;
}

void FillCurvatureField(const TPatch& Patch, TSurfaceFill Kind, const std::vector<TPatchPoint>& Points,
                        TCurvatureField& Field)
{
    Field.Values.resize(Points.size());
    std::vector<double> Sizes(Points.size());
    for (std::size_t k = 0; k < Points.size(); ++k) {
        Field.Values[k] = CurvatureAt(Patch, Kind, Points[k].U, Points[k].V);
        Sizes[k] = std::fabs(Field.Values[k]);
    }
    Field.Range = 0;
    if (Sizes.empty())
        return;
    // A patch's curvature grows steeply near a corner whose tangents nearly
    // vanish or turn parallel: the scale reaches the magnitude that nine
    // tenths of the points stay within, and the few beyond it take its ends.
    const std::size_t At = (Sizes.size() - 1) * 9 / 10;
    // For 100 sizes At is 89, so at least 90 of them lie at or below the one picked. Only Sizes is
    // reordered; Values has to stay in step with Points.
    std::nth_element(Sizes.begin(), Sizes.begin() + std::ptrdiff_t(At), Sizes.end());
    Field.Range = LegendRange(Sizes[At]);
}

namespace {

// Value in %.2e, its decimal separator a point whatever the locale.
std::string Scientific(double Value)
{
    char Text[40];
    std::snprintf(Text, sizeof Text, "%.2e", Value);
    std::string Out = Text;
    for (char& C : Out)
        if (C != '-' && C != '+' && C != 'e' && (C < '0' || C > '9'))
            C = '.';
    return Out;
}

} // namespace

double LegendRange(double Value)
{
    if (!(std::fabs(Value) > 0) || !std::isfinite(Value))
        return 0;
    const double Rounded = std::strtod(Scientific(std::fabs(Value)).c_str(), nullptr);
    if (Rounded >= std::fabs(Value))
        return std::copysign(Rounded, Value);
    // Rounded down: one unit of the third digit up.
    const std::string Text = Scientific(std::fabs(Value));
    const int Exponent = std::atoi(Text.c_str() + Text.find('e') + 1);
    // 1.234 prints as 1.23e+00, so 0.01 is added to give 1.24; from 9.991 the step reaches 10.
    // Printing the sum again drops its binary error.
    const double Up = Rounded + std::pow(10.0, Exponent - 2);
    return std::copysign(std::strtod(Scientific(Up).c_str(), nullptr), Value);
}

std::string LegendNumber(double Value, bool Signed)
{
    if (Value == 0 || !std::isfinite(Value))
        return "0";
    const std::string Text = Scientific(std::fabs(Value));
    const std::size_t E = Text.find('e');
    std::string Mantissa = Text.substr(0, E);
    // The first digit is not 0 here, so the loop stops in time: 1.00 becomes 1. and then 1.
    while (Mantissa.back() == '0')
        Mantissa.pop_back();
    if (Mantissa.back() == '.')
        Mantissa.pop_back();
    const int Exponent = std::atoi(Text.c_str() + E + 1);
    std::string Digits;
    for (char C : Mantissa)
        if (C != '.')
            Digits += C;
    std::string Out;
    // Exponent is the one after rounding, so 999.6, printed as 1.00e+03, becomes 1e3. In the fixed
    // range zeros fill the gaps: 0.025 has digits 25 and exponent -2 and needs one after the
    // point, 120 has digits 12 and needs one at its end.
    if (Exponent >= -3 && Exponent < 3) { // fixed
        if (Exponent < 0)
            Out = "0." + std::string(std::size_t(-Exponent - 1), '0') + Digits;
        else if (int(Digits.size()) <= Exponent + 1)
            Out = Digits + std::string(std::size_t(Exponent + 1 - int(Digits.size())), '0');
        else
            Out = Digits.substr(0, std::size_t(Exponent + 1)) + "." + Digits.substr(std::size_t(Exponent + 1));
    } else {
        Out = Mantissa + "e" + std::to_string(Exponent);
    }
    const char* Sign = Value < 0 ? "-" : Signed ? "+" : "";
    return Sign + Out;
}

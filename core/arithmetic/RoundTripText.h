// The shortest text of a finite 64-bit real that reads back to the same bits,
// as std::to_chars(First, Last, Value) writes it: the fewest significant
// digits that round-trip (the nearest to the value among them), in fixed or
// scientific notation, whichever is shorter, fixed on a tie; a whole number
// in fixed notation with all its exact digits. For C++ libraries
// without to_chars for reals (the WebAssembly build's): printf's correctly
// rounded %.*e at 1 to 17 digits, each read back with strtod. Needs the C
// locale's decimal point.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string RoundTripText(double Value)
{
    char Scientific[40];
    int Digits = 1;
    for (; Digits <= 17; ++Digits) {
        std::snprintf(Scientific, sizeof Scientific, "%.*e", Digits - 1, Value);
        if (std::strtod(Scientific, nullptr) == Value)
            break;
    }
    // Scientific is [-]D[.DDD]e(+|-)XX[X]: its digits and decimal exponent.
    const std::string Text = Scientific;
    const bool Negative = Text[0] == '-';
    const std::size_t E = Text.find('e');
    std::string Mantissa;
    for (std::size_t I = Negative ? 1 : 0; I < E; ++I)
        if (Text[I] != '.')
            Mantissa += Text[I];
    const int Exponent = std::atoi(Text.c_str() + E + 1);

    std::string Fixed = Negative ? "-" : "";
    const int Count = int(Mantissa.size());
    if (Exponent < 0) {
        Fixed += "0." + std::string(std::size_t(-Exponent - 1), '0') + Mantissa;
    } else if (Exponent + 1 >= Count) {
        // A whole number: its exact digits, as to_chars writes them.
        char Whole[400];
        std::snprintf(Whole, sizeof Whole, "%.0f", Value);
        Fixed = Whole;
    } else {
        Fixed += Mantissa.substr(0, std::size_t(Exponent + 1)) + "." + Mantissa.substr(std::size_t(Exponent + 1));
    }
    return Fixed.size() <= Text.size() ? Fixed : Text;
}

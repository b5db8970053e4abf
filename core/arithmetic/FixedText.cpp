/*
 * Rounds on decimal text rather than in binary: snprintf supplies the digits, which are split at
 * the point, cut to two decimals and incremented as a string when the third calls for it.
 * ShortestText takes a separate path and does no fixed rounding.
 */
#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/RoundTripText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The magnitude's decimal digits after the first rounding, split at the point.
void SignificantDigits(double Magnitude, std::string& Whole, std::string& Fraction)
{
    char Buffer[512];
    if (Magnitude < 1) {
        std::snprintf(Buffer, sizeof Buffer, "%.17f", Magnitude);
        const std::string Text = Buffer;
        const std::size_t Point = Text.find('.');
        Whole = Text.substr(0, Point);
        Fraction = Text.substr(Point + 1);
        return;
    }
    std::snprintf(Buffer, sizeof Buffer, "%.17e", Magnitude); // d.ddddddddddddddddde+X
    const std::string Text = Buffer;
    const std::size_t E = Text.find('e');
    // Drops the point at index 1, leaving 18 digits; the exponent then says how many belong before
    // the point.
    const std::string Digits = Text.substr(0, 1) + Text.substr(2, E - 2);
    const long Exponent = std::strtol(Text.c_str() + E + 1, nullptr, 10);
    const std::size_t WholeDigits = std::size_t(Exponent) + 1;
    // 1e20 needs 21 whole digits, so three zeros are appended and no fraction remains.
    if (WholeDigits >= Digits.size()) {
        Whole = Digits + std::string(WholeDigits - Digits.size(), '0');
        Fraction = "";
    } else {
        Whole = Digits.substr(0, WholeDigits);
        Fraction = Digits.substr(WholeDigits);
    }
}

// Adds one to the decimal number in Digits.
void Increment(std::string& Digits)
{
    for (std::size_t I = Digits.size(); I-- > 0;) {
        if (Digits[I] != '9') {
            ++Digits[I];
            return;
        }
        Digits[I] = '0';
    }
    // Reached only when every digit was 9 and is now 0.
    Digits.insert(Digits.begin(), '1');
}

} // namespace

std::string FixedText(double Value)
{
    std::string Whole, Fraction;
    SignificantDigits(std::fabs(Value), Whole, Fraction);
    // Large values leave fewer than three decimals, yet the third is read below.
    Fraction.resize(std::max<std::size_t>(Fraction.size(), 3), '0');

    // The point is left out so a carry can cross it: 9.999 gives 999, then 1000, hence "10.00".
    std::string Rounded = Whole + Fraction.substr(0, 2);
    if (Fraction[2] >= '5')
        Increment(Rounded);
    std::string IntegerPart = Rounded.substr(0, Rounded.size() - 2);
    const std::size_t Lead = IntegerPart.find_first_not_of('0');
    IntegerPart = Lead == std::string::npos ? "0" : IntegerPart.substr(Lead);

    std::string Text = (Value < 0 ? "-" : "") + IntegerPart + "." + Rounded.substr(Rounded.size() - 2);
    if (Text.size() < 4)
        Text.insert(0, 4 - Text.size(), ' ');
    return Text;
}

std::string ShortestText(double Value)
{
#ifdef __EMSCRIPTEN__ // its C++ library has no to_chars for reals
    return RoundTripText(Value);
#else
    char Text[32];
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    // to_chars writes no terminating null, so the end comes from its result.
    return std::string(Text, Result.ptr);
#endif
}

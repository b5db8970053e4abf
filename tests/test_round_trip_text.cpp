// The shortest round-trip text of a 64-bit real that the WebAssembly build
// writes patch and figure numbers with (its C++ library has no to_chars for
// reals), against the native library's std::to_chars: the same characters for
// every kind of value, and reading back to the same bits.
#include "core/arithmetic/RoundTripText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

std::string ToChars(double Value)
{
    char Text[64];
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    return std::string(Text, Result.ptr);
}

TEST(RoundTripText, NamedValuesAsToChars)
{
    const double Values[] = {0.1, -0.1, 0.05, 1.0 / 3, 2.0 / 3, 1e-7, 1e-5, 0.001, 1234.5, 1e15,
                             1e16, 1e21, 1e22, 1e23, 123456789012345680.0, 5e-324, 2.2250738585072014e-308,
                             std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                             9007199254740993.0, 100000.5, 1e100, 1.5e-300, 299.99999999999994,
                             -300.00000000000006, 0.30000000000000004, 10000, 1e4, 12e5};
    for (double Value : Values)
        EXPECT_EQ(RoundTripText(Value), ToChars(Value)) << ToChars(Value);
}

// Random bit patterns cover every exponent; random decimals of few digits the
// short texts, where the choice between fixed and scientific is made.
TEST(RoundTripText, RandomValuesAsToCharsAndBack)
{
    std::mt19937_64 Random(21);
    int Compared = 0;
    for (int I = 0; I < 200000; ++I) {
        double Value;
        if (I % 2 == 0) {
            const std::uint64_t Bits = Random();
            std::memcpy(&Value, &Bits, sizeof Value);
            if (!std::isfinite(Value))
                continue;
        } else {
            const double Mantissa = double(Random() % 100000) / 100;
            Value = Mantissa * std::pow(10.0, int(Random() % 60) - 30);
        }
        const std::string Text = RoundTripText(Value);
        ASSERT_EQ(Text, ToChars(Value));
        const double Back = std::strtod(Text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&Back, &Value, sizeof Value), 0) << Text;
        ++Compared;
    }
    EXPECT_GT(Compared, 190000);
}

} // namespace

// The arithmetic layer: faults, rounding, the number conversion and the
// fixed-point text.
#include "CoreSupport.h"

#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/TextToFloat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// FaultOf turns each outcome into text, "no fault" included, so an operation that stops raising
// shows up as a mismatch just as a changed message does.
TEST(FloatMath, FaultsCarryTheirMessages)
{
    // The lower limit needs the extra 0.0000001: -2147483648.5 would tie to the even -2147483648,
    // which fits, while 2147483647.5 ties up to 2147483648, one too many. The L keeps that small
    // part, which a double of this size would lose, and lets DBL_MAX * 2 reach Stored as a finite
    // value.
    const struct { const char* What; std::function<void()> Operation; const char* Fault; } Cases[] = {
        {"1 / 0", [] { Divide(1, 0); }, "Floating point division by zero"},
        {"-5 / 0", [] { Divide(-5, 0); }, "Floating point division by zero"},
        {"0 / 0", [] { Divide(0, 0); }, "Invalid floating point operation"},
        {"square root below 0", [] { SquareRoot(-1e-300L); }, "Invalid floating point operation"},
        {"store beyond the 64-bit reals", [] { Stored(DBL_MAX * 2.0L); }, "Floating point overflow"},
        {"round above the 32-bit range", [] { RoundToInt(2147483647.5L); },
         "Invalid floating point operation"},
        {"round below the 32-bit range", [] { RoundToInt(-2147483648.5000001L); },
         "Invalid floating point operation"},
        {"round NaN", [] { RoundToInt(NAN); }, "Invalid floating point operation"},
        {"square root of minus zero", [] { SquareRoot(-0.0L); }, "no fault"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FaultOf(Case.Operation), Case.Fault) << Case.What;
}

TEST(FloatMath, StoreRoundsToNearestAndUnderflowsSilently)
{
    EXPECT_EQ(Stored(1 + 0x1p-53L), 1.0);                    // tie to even
    // 2^-63 is the last bit an extended holds at 1, so this is the least value above the tie, and
    // it must go up.
    EXPECT_EQ(Stored(1 + 0x1p-53L + 0x1p-63L), 1 + 0x1p-52); // above the tie
    // Less than half of 2^-1074, the smallest double above zero, so it becomes zero without a
    // fault.
    EXPECT_EQ(Stored(0x1p-1080L), 0.0);
    EXPECT_EQ(Stored(DBL_MAX), DBL_MAX);
}

TEST(FloatMath, RoundToIntTiesToEven)
{
    // The last case fails if the argument is narrowed to double on the way: 2^-55 would be lost,
    // leaving the tie 252.5, which gives 252 instead of 253.
    const struct { Extended In; int Out; } Cases[] = {
        {252.5L, 252}, {253.5L, 254}, {-2.5L, -2}, {-3.5L, -4}, {2.4999999L, 2},
        {2147483647.4L, 2147483647}, {-2147483648.5L, -2147483648}, {252.5L + 0x1p-55L, 253},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(RoundToInt(Case.In), Case.Out) << double(Case.In);
}

TEST(TextToFloat, AcceptedTexts)
{
    const struct { const char* Text; double Value; } Cases[] = {
        {"-300", -300}, {"300", 300}, {"  -300  ", -300}, {"-300 ", -300}, {"+7", 7},
        {"1e2", 100}, {"2.5E-1", 0.25}, {".5", 0.5}, {"5.", 5}, {"-0", 0}, {"1e-400", 0},
        {"0.1", 0.1}, {"1.7976931348623157e308", DBL_MAX}, {"4.9406564584124654e-324", 0x1p-1074},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TextToFloat(Case.Text), Case.Value) << Case.Text;
    // The comparison above takes -0 and 0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(TextToFloat("-0")));
}

// The text exceeds 1 + 2^-53 by 1e-53, far too little for an extended to hold; converting straight
// to double would give 1 + 2^-52.
TEST(TextToFloat, ExtendedValueRoundedOnce)
{
    // Decimal to extended to double rounds twice: this text lies just above the
    // midpoint of 1 and its successor, but its extended value is the midpoint,
    // which then rounds to even.
    EXPECT_EQ(TextToFloat("1.00000000000000011102230246251565404236316680908203126"), 1.0);
}

TEST(TextToFloat, RejectedTextsNameTheTextAsTyped)
{
    // Spaces around a number are accepted but a tab is not, and neither are the hexadecimal, inf
    // and nan forms that strtod reads.
    for (const char* Text : {"", "   ", "12abc", "1.5x", "3,5", "abc", "1e", ".", "+", "-", "1e+",
                             "1..2", "1.2.3", "e5", "0x10", "1 2", "\t1", "inf", "nan"}) {
        // Caught here rather than through FaultOf, so that the exception's type is checked along
        // with its message.
        try {
            TextToFloat(Text);
            ADD_FAILURE() << "accepted '" << Text << "'";
        } catch (const EConvertError& Error) {
            EXPECT_EQ(std::string(Error.what()), "'" + std::string(Text) + "' is not a valid number");
        }
    }
}

// A text of up to 60 characters is quoted whole; a longer one keeps its first
// and last 28 characters, with an ellipsis for the middle. Characters, not
// bytes: the cut never splits a character of several bytes.
TEST(TextToFloat, LongTextsAreQuotedWithTheirMiddleCut)
{
    const auto Times = [](int N, const std::string& Character) {
        std::string Text;
        for (int K = 0; K < N; ++K)
            Text += Character;
        return Text;
    };
    // 27 characters each, then a character of 2 and one of 4 bytes at the
    // front cut, and one of 3 and one of 2 at the back cut.
    const std::string Head = "ABCDEFGHIJKLMNOPQRSTUVWXYZa", Tail = "bcdefghijklmnopqrstuvwxyz01";
    const std::string E = "\u00e9", Smile = "\U0001f600", Euro = "\u20ac", Sharp = "\u00df";
    // 58 characters around Middle: 27 + 1 + 1 before it and 1 + 1 + 27 after.
    const auto Text = [&](const std::string& Middle) { return Head + E + Smile + Middle + Sharp + Euro + Tail; };
    // The first 28 characters end with E and the last 28 begin with Euro, so Smile and Sharp are
    // the first and last characters dropped, whatever Middle holds.
    const std::string Cut = "'" + Head + E + "\u2026" + Euro + Tail + "'";
    const struct { const char* What; std::string Text, Quoted; } Cases[] = {
        {"58 characters", Text(""), "'" + Text("") + "'"},
        {"59 characters", Text("-"), "'" + Text("-") + "'"},
        {"60 characters", Text("--"), "'" + Text("--") + "'"},
        {"61 characters", Text("---"), Cut},
        {"62 characters", Text("----"), Cut},
        {"5000 characters", Text(std::string(4942, '-')), Cut},
        {"60 characters of 4 bytes", Times(60, Smile), "'" + Times(60, Smile) + "'"},
        {"61 characters of 4 bytes", Times(61, Smile), "'" + Times(28, Smile) + "\u2026" + Times(28, Smile) + "'"},
        {"61 characters of 3 bytes", Times(61, Euro), "'" + Times(28, Euro) + "\u2026" + Times(28, Euro) + "'"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(QuotedText(Case.Text), Case.Quoted) << Case.What;
        // The fault must carry the shortened quotation, not the whole text.
        EXPECT_EQ(FaultOf([&] { TextToFloat(Case.Text); }), Case.Quoted + " is not a valid number") << Case.What;
    }
}

TEST(TextToFloat, TooLargeIsOverflow)
{
    // 1e400 fits an extended and overflows only when stored as a double; -1e5000 is beyond the
    // extended range too.
    EXPECT_EQ(FaultOf([] { TextToFloat("1e400"); }), "Floating point overflow");
    EXPECT_EQ(FaultOf([] { TextToFloat("-1e5000"); }), "Floating point overflow");
    // Just past the midpoint above DBL_MAX, about 1.79769313486231581e308, so it cannot round back
    // down to it.
    EXPECT_EQ(FaultOf([] { TextToFloat("1.7976931348623159e308"); }), "Floating point overflow");
}

TEST(FixedText, TwoDecimalsTwoStageRounding)
{
    // Ties go away from zero, unlike RoundToInt's: 0.125 gives 0.13, not 0.12. A negative value
    // that rounds to zero keeps its sign.
    const struct { double Value; const char* Text; } Cases[] = {
        {306, "306.00"}, {-906, "-906.00"}, {0.125, "0.13"}, {-0.125, "-0.13"},
        {0.001, "0.00"}, {-0.001, "-0.00"}, {-300, "-300.00"}, {0, "0.00"},
        {1.005, "1.00"}, {2.675, "2.67"}, // 1.00499999999999989..., 2.67499999999999982...
        {0.995, "1.00"}, // 0.994999999999999995... is 0.99500000000000000 at 17 places
        {99.999, "100.00"}, {123456.789, "123456.79"}, {1e20, "100000000000000000000.00"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FixedText(Case.Value), Case.Text) << Case.Value;
}

} // namespace

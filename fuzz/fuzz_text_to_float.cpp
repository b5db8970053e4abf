// Fuzz target: the world-window number conversion, TextToFloat.
//
// Any text either gives the 64-bit real nearest to the extended value of the
// trimmed text (strtold in the C locale, rounded once to a double), or raises
// EConvertError naming the text as typed (a text of more than 60 characters
// by its first and last 28, an ellipsis between them), or, for a number
// beyond the 64-bit reals, the overflow fault. Whether a text is a number is decided here by a
// state machine of its own.
#include "FuzzSupport.h"

#include "core/arithmetic/FloatMath.h"
#include "core/arithmetic/TextToFloat.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace {

// Blanks around the number: only the space.
std::string Trimmed(const std::string& Text)
{
    std::size_t First = 0, Last = Text.size();
    while (First < Last && Text[First] == ' ')
        ++First;
    while (Last > First && Text[Last - 1] == ' ')
        --Last;
    return Text.substr(First, Last - First);
}

// [+-]? (digits [.] digits? | . digits) ([eE] [+-]? digits)?
bool IsNumber(const std::string& Text)
{
    enum { Start, Sign, Whole, BarePoint, Fraction, E, ESign, Exponent, Reject } State = Start;
    for (const char C : Text) {
        const bool Digit = C >= '0' && C <= '9';
        const bool Plus = C == '+' || C == '-';
        const bool Point = C == '.';
        const bool Letter = C == 'e' || C == 'E';
        switch (State) {
        case Start: State = Plus ? Sign : Digit ? Whole : Point ? BarePoint : Reject; break;
        case Sign: State = Digit ? Whole : Point ? BarePoint : Reject; break;
        case Whole: State = Digit ? Whole : Point ? Fraction : Letter ? E : Reject; break;
        case BarePoint: State = Digit ? Fraction : Reject; break;
        case Fraction: State = Digit ? Fraction : Letter ? E : Reject; break;
        case E: State = Plus ? ESign : Digit ? Exponent : Reject; break;
        case ESign:
        case Exponent: State = Digit ? Exponent : Reject; break;
        case Reject: return false;
        }
    }
    return State == Whole || State == Fraction || State == Exponent;
}

// The text in single quotes, cut in the middle when it has more than 60
// characters. A character is a byte that does not continue a UTF-8 sequence
// (10xxxxxx) with the bytes that continue it.
std::string Quoted(const std::string& Text)
{
    const auto Continues = [&](std::size_t I) { return (static_cast<unsigned char>(Text[I]) >> 6) == 2; };
    std::size_t Characters = 0;
    for (std::size_t I = 0; I < Text.size(); ++I)
        Characters += !Continues(I);
    if (Characters <= 60)
        return "'" + Text + "'";
    // The byte where character number Wanted (from 0) starts.
    const auto Start = [&](std::size_t Wanted) {
        std::size_t Seen = 0;
        for (std::size_t I = 0; I < Text.size(); ++I)
            if (!Continues(I) && Seen++ == Wanted)
                return I;
        return Text.size();
    };
    return "'" + Text.substr(0, Start(28)) + "\u2026" + Text.substr(Start(Characters - 28)) + "'";
}

bool SameBits(double A, double B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const locale_t C = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    const std::string Number = Trimmed(Text);
    const bool Valid = IsNumber(Number);
    double Want = 0;
    if (Valid) {
        char* End = nullptr;
        const long double Extended = strtold_l(Number.c_str(), &End, C);
        Check(End == Number.c_str() + Number.size(), "strtold stopped short of '" + Shown(Number) + "'");
        Want = static_cast<double>(Extended);
    }
    const std::string Case = "'" + Shown(Text) + "'";
    try {
        const double Got = TextToFloat(Text);
        Check(Valid, Case + " is no number but was accepted");
        Check(!std::isinf(Want), Case + " is beyond the 64-bit reals but was accepted");
        char Values[128];
        std::snprintf(Values, sizeof Values, ": got %a, want %a", Got, Want);
        Check(SameBits(Got, Want), Case + Values);
    } catch (const EConvertError& Error) {
        Check(!Valid, Case + " is a number but was rejected");
        // The message is a C string, as every message shown in an error box
        // is: a NUL in the text (only a paste can put one there) ends it.
        const std::string Message = Quoted(Text) + " is not a valid number";
        Check(Error.what() == Message.substr(0, Message.find('\0')),
              Case + " gave the message '" + Shown(Error.what()) + "'");
    } catch (const EFloatError& Error) {
        Check(Valid && std::isinf(Want), Case + " raised '" + Error.what() + "'");
        Check(std::string(Error.what()) == FloatFault::Overflow, Case + " raised '" + Error.what() + "'");
    } catch (const std::exception& Error) {
        Fail(Case + " raised '" + Error.what() + "'");
    }
    return 0;
}

/*
 * Reads a typed number in three steps: the spaces at both ends are cut, a hand-written check walks
 * the rest against the grammar, and only a text that passes goes to strtold_l. The check has to
 * come first, since strtold_l also takes hexadecimal, inf and nan, and stops quietly at the first
 * character it cannot use. A refused text is quoted back untrimmed, shortened by whole characters.
 */
#include "core/arithmetic/TextToFloat.h"

#include "core/arithmetic/FloatMath.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// Does Number (already trimmed) match the grammar in full?
bool IsNumber(const std::string& Number)
{
    std::size_t I = 0;
    const std::size_t N = Number.size();
    auto Digits = [&] {
        const std::size_t Start = I;
        while (I < N && IsDigit(Number[I]))
            ++I;
        return I - Start;
    };
    if (I < N && (Number[I] == '+' || Number[I] == '-'))
        ++I;
    std::size_t Mantissa = Digits();
    if (I < N && Number[I] == '.') {
        ++I;
        Mantissa += Digits();
    }
    // Digits on either side of the point will do: 5. and .5 pass, a lone point or sign does not.
    if (Mantissa == 0)
        return false;
    if (I < N && (Number[I] == 'e' || Number[I] == 'E')) {
        ++I;
        if (I < N && (Number[I] == '+' || Number[I] == '-'))
            ++I;
        if (Digits() == 0)
            return false;
    }
    return I == N;
}

// strtold in the C locale, so the point is '.' whatever the user's locale.
Extended ParseExtended(const std::string& Number)
{
    static const locale_t C = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtold_l(Number.c_str(), nullptr, C);
}

// Where each character of a UTF-8 text starts.
std::vector<std::size_t> CharacterStarts(const std::string& Text)
{
    std::vector<std::size_t> Starts;
    for (std::size_t I = 0; I < Text.size(); ++I)
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80)
            Starts.push_back(I);
    return Starts;
}

} // namespace

std::string QuotedText(const std::string& Text)
{
    constexpr std::size_t Longest = 60, Kept = 28;
    const std::vector<std::size_t> Starts = CharacterStarts(Text);
    if (Starts.size() <= Longest)
        return "'" + Text + "'";
    // With 61 characters the cut runs from Starts[28] up to Starts[33]; cutting only at starts
    // keeps a multi-byte character whole.
    return "'" + Text.substr(0, Starts[Kept]) + "\u2026" + Text.substr(Starts[Starts.size() - Kept]) + "'";
}

double TextToFloat(const std::string& Text)
{
    const std::size_t First = Text.find_first_not_of(' ');
    const std::size_t Last = Text.find_last_not_of(' ');
    // An empty or all-space text leaves Number empty, which IsNumber refuses for want of a digit.
    const std::string Number =
        First == std::string::npos ? std::string() : Text.substr(First, Last - First + 1);
    if (!IsNumber(Number))
        throw EConvertError(QuotedText(Text) + " is not a valid number");
    return Stored(ParseExtended(Number));
}

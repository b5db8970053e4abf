/*
 * Keeps a number box's content as text alone: Number, Step and Leave parse it afresh. Show and
 * Type replace it and clear the refusal that Leave sets when a real number's text fails to
 * convert. A whole-number box falls back to its lower limit instead of throwing.
 */
#include "EditBuffer.h"

#include "core/arithmetic/FixedText.h"
#include "core/arithmetic/TextToFloat.h"

#include <limits>

TEditBuffer::TEditBuffer(bool Whole, int Min, int Max, int Increment)
    : Whole(Whole), Lowest(Min), Highest(Max), Step_(Increment)
{
}

TEditBuffer TEditBuffer::WholeNumbers(int Min, int Max, int Increment)
{
    return TEditBuffer(true, Min, Max, Increment);
}

TEditBuffer TEditBuffer::RealNumbers()
{
    return TEditBuffer(false, 0, 0, 0);
}

void TEditBuffer::Show(double Number)
{
    // The cast drops any fraction, and Number must lie within int's range for it.
    Shown = Whole ? std::to_string(static_cast<int>(Number)) : ShortestText(Number);
    Refused = false;
}

void TEditBuffer::Type(const std::string& Text)
{
    Shown = Text;
    Refused = false;
}

bool TEditBuffer::Accepts(char16_t Code, char16_t DecimalPoint) const
{
    if (!Whole)
        return true;
    // Tested before the control characters, whose range would let both of these through.
    if (Code == u'\r' || Code == u'\n')
        return false;
    if (Code < 0x20 || Code == 0x7F)
        return true;
    if ((Code >= u'0' && Code <= u'9') || Code == u'+' || Code == u'-')
        return true;
    return Code == DecimalPoint;
}

bool TEditBuffer::ReadWhole(const std::string& Text, int& Number)
{
    const std::size_t Length = Text.size();
    std::size_t Index = 0;
    while (Index < Length && Text[Index] == ' ')
        ++Index;
    bool Negative = false;
    if (Index < Length && (Text[Index] == '+' || Text[Index] == '-')) {
        Negative = Text[Index] == '-';
        ++Index;
    }
    if (Index == Length)
        return false;
    // Accumulated as a magnitude; the negative range is one larger.
    const long long Limit = Negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long Magnitude = 0;
    for (; Index < Length; ++Index) {
        const char Code = Text[Index];
        if (Code < '0' || Code > '9')
            return false;
        Magnitude = Magnitude * 10 + (Code - '0');
        // Checked after each digit, so a long run of digits cannot overflow Magnitude: -2147483648
        // is read, 2147483648 is not.
        if (Magnitude > Limit)
            return false;
    }
    Number = static_cast<int>(Negative ? -Magnitude : Magnitude);
    return true;
}

double TEditBuffer::Number() const
{
    if (!Whole)
        return TextToFloat(Shown);
    int Read;
    return ReadWhole(Shown, Read) ? Read : Lowest;
}

int TEditBuffer::Limit(int Number) const
{
    if (Whole && Highest != Lowest) {
        if (Number < Lowest)
            return Lowest;
        if (Number > Highest)
            return Highest;
    }
    return Number;
}

bool TEditBuffer::Step(int Steps)
{
    if (!Whole)
        return false;
    // Summed in 64 bits, so a step up from 2147483647 is held there instead of overflowing.
    const long long Sum = static_cast<long long>(Number()) + static_cast<long long>(Steps) * Step_;
    const long long Held = Sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                           : Sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                                   : Sum;
    // Compared as text: " 89" stepped up at a maximum of 89 becomes "89" and counts as changed.
    const std::string Before = Shown;
    Show(Limit(static_cast<int>(Held)));
    return Shown != Before;
}

std::optional<double> TEditBuffer::Leave()
{
    if (Whole) {
        int Read;
        // Only a readable number outside the limits is rewritten; "+7" within them stays as typed,
        // and so does unreadable text.
        if (ReadWhole(Shown, Read) && Limit(Read) != Read)
            Show(Limit(Read));
        return Number();
    }
    if (Refused)
        return std::nullopt;
    try {
        return TextToFloat(Shown);
    } catch (...) {
        // Set before the error leaves, so the next call returns none.
        Refused = true;
        throw;
    }
}

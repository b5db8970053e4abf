/*
 * Reads typed UTF-16 text as an int, writes an int back as text, and applies the limits and the
 * step. Stepped and Left both parse with Read and then apply Limit, but they part on unreadable
 * text: a step counts it as Min, while leaving the box keeps it as typed. Failure to parse is told
 * by Read's result, and no call changes the rules.
 */
#include "WholeNumberBox.h"

#include <limits>
#include <string>

bool TWholeNumberRules::Read(const std::u16string& Text, int& Number)
{
    const std::size_t Length = Text.size();
    std::size_t Index = 0;
    while (Index < Length && Text[Index] == u' ')
        ++Index;
    bool Negative = false;
    if (Index < Length && (Text[Index] == u'+' || Text[Index] == u'-')) {
        Negative = Text[Index] == u'-';
        ++Index;
    }
    // Empty text, blanks alone and a lone sign all end here.
    if (Index == Length)
        return false;
    // Accumulated as a magnitude; the negative range is one larger.
    const long long Limit = Negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                     : std::numeric_limits<int>::max();
    long long Magnitude = 0;
    for (; Index < Length; ++Index) {
        const char16_t Code = Text[Index];
        if (Code < u'0' || Code > u'9')
            return false;
        // Testing the limit after each digit keeps Magnitude far inside long long, however long
        // the text is. "-2147483648" passes, "2147483648" does not.
        Magnitude = Magnitude * 10 + (Code - u'0');
        if (Magnitude > Limit)
            return false;
    }
    Number = static_cast<int>(Negative ? -Magnitude : Magnitude);
    return true;
}

bool TWholeNumberRules::AcceptsCharacter(char16_t Code, char16_t DecimalPoint)
{
    if (Code == u'\r' || Code == u'\n')
        return false;
    if (Code < 0x20 || Code == 0x7F)
        return true;
    if ((Code >= u'0' && Code <= u'9') || Code == u'+' || Code == u'-')
        return true;
    return Code == DecimalPoint;
}

int TWholeNumberRules::Limit(int Number) const
{
    if (Max != Min) {
        if (Number < Min)
            return Min;
        if (Number > Max)
            return Max;
    }
    return Number;
}

int TWholeNumberRules::ValueOf(const std::u16string& Text) const
{
    int Number;
    return Read(Text, Number) ? Number : Min;
}

std::u16string TWholeNumberRules::Stepped(const std::u16string& Text, int Steps) const
{
    // Widened before multiplying, so the product cannot overflow int. With Max 89 and Increment 5,
    // one step up from "88" gives 93, then 89.
    const long long Sum = ValueOf(Text) + static_cast<long long>(Steps) * Increment;
    const long long Held = Sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                           : Sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                                   : Sum;
    return TextOf(Limit(static_cast<int>(Held)));
}

std::u16string TWholeNumberRules::Left(const std::u16string& Text) const
{
    int Number;
    if (!Read(Text, Number))
        return Text;
    const int Limited = Limit(Number);
    // A number within the limits keeps its typed form, such as "+7".
    return Limited == Number ? Text : TextOf(Limited);
}

std::u16string TWholeNumberRules::TextOf(int Number)
{
    const std::string Digits = std::to_string(Number);
    return std::u16string(Digits.begin(), Digits.end());
}

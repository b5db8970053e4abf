// A box that holds a whole number as typed text, with limits and a step: the
// rules of the control panel's angle boxes, for every front end.
//
// Value is the text read as a whole number; Min..Max limits only the steps
// and the write-back when the box is left. A box whose Min equals its Max
// has no limits.
#pragma once

#include <string>

struct TWholeNumberRules {
    int Min = 0;
    int Max = 100;
    int Increment = 1;

    // Reads Text as a whole number: optional leading blanks, an optional
    // sign, decimal digits, within the 32-bit range. False for any other text.
    static bool Read(const std::u16string& Text, int& Number);
    // Whether a typed character (UTF-16 code unit) passes the key filter;
    // DecimalPoint is the locale's, which the filter lets through too.
    static bool AcceptsCharacter(char16_t Character, char16_t DecimalPoint);

    // Number brought within Min..Max.
    int Limit(int Number) const;
    // The text read, or Min for a text that is no whole number.
    int ValueOf(const std::u16string& Text) const;
    // The text after a step up (Steps > 0) or down: the value plus the
    // steps' increments, held within the 32-bit range, then limited.
    std::u16string Stepped(const std::u16string& Text, int Steps) const;
    // The text once the box is left: a whole number outside the limits is
    // written back limited; any other text stays as it is.
    std::u16string Left(const std::u16string& Text) const;

    static std::u16string TextOf(int Number);
};

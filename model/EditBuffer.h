// What a person has typed into one of the control panel's number boxes and
// the program has not yet taken, with the box's rules, for every front end:
// reading the text as a number, stepping, the limits, the text written back
// when the box is left, and refusing a text that is no number.
//
// A box of whole numbers (an angle box) reads every text: one that is no
// whole number reads as Min. Min..Max limits only the steps and the text
// written back when the box is left; a box whose Min equals its Max has no
// limits. Its key filter lets through digits, signs and the decimal point.
//
// A field of real numbers (a world-window field) reads a number as the
// strict conversion does (core/arithmetic/TextToFloat.h) and refuses any other text
// when it is left, once: leaving it again refuses the same text no more
// until something is typed into it.
//
// Texts are UTF-8.
#pragma once

#include <optional>
#include <string>

class TEditBuffer {
public:
    // Whole numbers from Min to Max, stepped by Increment; the text "0".
    static TEditBuffer WholeNumbers(int Min, int Max, int Increment);
    // Real numbers of any size, with no steps; the text "0".
    static TEditBuffer RealNumbers();

    bool HoldsWholeNumbers() const { return Whole; }
    int Min() const { return Lowest; }
    int Max() const { return Highest; }
    int Increment() const { return Step_; }

    // ---- The text ----
    const std::string& Text() const { return Shown; }
    // A number the program writes: whole, its decimal digits; real, the
    // shortest text that reads back to the same bits.
    void Show(double Number);
    // Text typed, pasted or deleted: what the box holds now.
    void Type(const std::string& Text);
    // Whether the key filter lets a typed character (a UTF-16 code unit)
    // through; DecimalPoint is the locale's. A field of real numbers takes
    // every character.
    bool Accepts(char16_t Character, char16_t DecimalPoint) const;

    // ---- Reading ----
    // The text as a number: whole, the number read or Min; real, the number
    // read, else the conversion's error is thrown ("'x' is not a valid
    // number.").
    double Number() const;
    // Number brought within Min..Max (a whole-number box with limits).
    int Limit(int Number) const;
    // Reads Text as a whole number: optional leading blanks, an optional
    // sign, decimal digits, within the 32-bit range. False for any other text.
    static bool ReadWhole(const std::string& Text, int& Number);

    // ---- Stepping ----
    // Steps up (Steps > 0) or down, in a box of whole numbers: the number
    // read plus the steps' increments, held within the 32-bit range, then
    // limited, written as text. True when the text changed.
    bool Step(int Steps);

    // ---- Leaving ----
    // The box left. Whole: a whole number outside the limits is written
    // back limited, and the number read is taken. Real: the number read is
    // taken; a text that is no number is refused by throwing the
    // conversion's error, and leaving again with it takes nothing (none)
    // until the box is typed into or written.
    std::optional<double> Leave();

private:
    TEditBuffer(bool Whole, int Min, int Max, int Increment);

    bool Whole;
    int Lowest, Highest, Step_;
    std::string Shown = "0";
    // The text was refused when the box was left.
    bool Refused = false;
};

// Text to a 64-bit real, for the world-window fields and the renderer.
#pragma once

#include <stdexcept>
#include <string>

// A text that is not a number.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads Text as a real: blanks around it are ignored; what remains must be
// an optional sign, digits with an optional point ('.', whatever the locale)
// and at least one digit in all, and an optional exponent (E or e, an
// optional sign, digits). The value is computed in extended precision and
// rounded to a 64-bit real: too large is the overflow fault, too small gives
// zero. Any other text raises EConvertError "'Text' is not a valid number",
// the text quoted as QuotedText quotes it.
double TextToFloat(const std::string& Text);

// Text in single quotes, as an error message quotes what was typed: in full
// up to 60 characters; a longer one keeps its first and last 28 characters,
// with an ellipsis where the middle was cut.
std::string QuotedText(const std::string& Text);

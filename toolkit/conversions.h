#pragma once

// Conversions between count texts and numbers, and the checked arithmetic on counts.
// All of it is locale-independent: a count text is "-" for a negative number followed by
// decimal digits, with no blank, separator or leading zero.

#include <cstdint>
#include <string>
#include <string_view>

namespace sayac {

std::string IntegerToText(std::int16_t value);

// A whole number gives its digits ("38", "0", "-1"); a fraction keeps the shortest decimal
// text that reads back to the same double. A non-finite value raises a RuntimeError.
std::string NumberToText(double value);

// Accepts an optional "-", digits, and an optional fraction or exponent, nothing around them.
// Raises a RuntimeError on a text that holds no number (empty, blanks, trailing junk, "inf",
// "nan") and on one too large for a double.
double TextToNumber(std::string_view text);

// minuend - subtrahend, raising a RuntimeError before returning when the subtraction signals
// an invalid operation, a division by zero or an overflow.
double checkedSubtract(double minuend, double subtrahend);

}  // namespace sayac

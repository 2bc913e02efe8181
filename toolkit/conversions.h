// SPDX-License-Identifier: MIT
#pragma once

// Conversions between count texts and numbers, and the checked arithmetic on counts.
// All of it is locale-independent: a count text is "-" for a negative number followed by
// decimal digits, with no blank, separator or leading zero. Every text the program converts is
// one it wrote, a whole number from -1 to 299, so whole numbers are all these convert.

#include <cstdint>
#include <string>
#include <string_view>

namespace sayac {

std::string IntegerToText(std::int16_t value);

// The digits of a whole number within the range of a 64-bit integer ("38", "0", "-1"; -0 gives
// "0"). Any other value (a fraction, one out of that range, infinity, NaN) raises the internal
// RuntimeError: no count is ever such a value.
std::string NumberToText(double value);

// Accepts an optional "-" and decimal digits within the range of a 64-bit integer, nothing
// around them. Raises a RuntimeError on any other text, which holds no number (empty, blanks,
// "+", a fraction, an exponent, trailing junk, too many digits).
double TextToNumber(std::string_view text);

// minuend - subtrahend, raising a RuntimeError before returning when the subtraction signals
// an invalid operation, a division by zero or an overflow.
double checkedSubtract(double minuend, double subtrahend);

}  // namespace sayac

// SPDX-License-Identifier: MIT
#include "conversions.h"

#include "runtime_error.h"
#include "texts.h"

#include <array>
#include <cfenv>
#include <charconv>
#include <cstdint>
#include <limits>

namespace sayac {

namespace {

// The integer conversions alone: the standard library's floating-point ones would bring their
// tables into the Windows program, which links its runtime statically.
template <typename Integer>
std::string digitsOf(Integer value)
{
    std::array<char, std::numeric_limits<Integer>::digits10 + 2> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;  // the buffer holds the longest value with its sign
    return {buffer.data(), end};
}

}  // namespace

std::string IntegerToText(std::int16_t value) { return digitsOf(value); }

std::string NumberToText(double value)
{
    // 2^63 is exact as a double; NaN fails both comparisons.
    constexpr double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit))
        throw RuntimeError(ErrorCode::internal, "NumberToText");
    const auto whole = static_cast<std::int64_t>(value);
    if (static_cast<double>(whole) != value)
        throw RuntimeError(ErrorCode::internal, "NumberToText");
    return digitsOf(whole);
}

double TextToNumber(std::string_view text)
{
    std::int64_t whole = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, whole);
    if (error != std::errc{} || stop != end)
        throw RuntimeError(ErrorCode::notANumber, "TextToNumber(\"" + std::string(text) + "\")");
    return static_cast<double>(whole);
}

double checkedSubtract(double minuend, double subtrahend)
{
    // The volatiles keep the compiler from folding the subtraction or moving it past the test.
    volatile double left = minuend;
    volatile double right = subtrahend;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double result = left - right;
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised & FE_INVALID)
        throw RuntimeError(ErrorCode::invalidOperation, std::string(texts::subtracting));
    if (raised & FE_DIVBYZERO)
        throw RuntimeError(ErrorCode::divisionByZero, std::string(texts::subtracting));
    if (raised & FE_OVERFLOW)
        throw RuntimeError(ErrorCode::overflow, std::string(texts::subtracting));
    return result;
}

}  // namespace sayac

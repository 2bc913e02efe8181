#include "conversions.h"

#include "runtime_error.h"

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sayac {

std::string IntegerToText(std::int16_t value)
{
    std::array<char, 8> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;  // a 16-bit value always fits
    return {buffer.data(), end};
}

std::string NumberToText(double value)
{
    if (std::isnan(value))
        throw RuntimeError(ErrorCode::invalidOperation, "NumberToText");
    if (std::isinf(value))
        throw RuntimeError(ErrorCode::overflow, "NumberToText");
    // Fixed notation of the largest double needs 309 digits before the point.
    std::array<char, 400> buffer{};
    const double normalised = value + 0.0;  // -0 reads as "0"
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), normalised, std::chars_format::fixed);
    if (error != std::errc{})
        throw RuntimeError(ErrorCode::overflow, "NumberToText");
    return {buffer.data(), end};
}

double TextToNumber(std::string_view text)
{
    const auto quoted = [&] { return "TextToNumber(\"" + std::string(text) + "\")"; };
    double value = 0;
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        throw RuntimeError(ErrorCode::overflow, quoted());
    if (error != std::errc{} || end != last || !std::isfinite(value))
        throw RuntimeError(ErrorCode::notANumber, quoted());
    return value;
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
        throw RuntimeError(ErrorCode::invalidOperation, "çıkarma");
    if (raised & FE_DIVBYZERO)
        throw RuntimeError(ErrorCode::divisionByZero, "çıkarma");
    if (raised & FE_OVERFLOW)
        throw RuntimeError(ErrorCode::overflow, "çıkarma");
    return result;
}

}  // namespace sayac

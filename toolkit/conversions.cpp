#include "conversions.h"

#include "runtime_error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

// The texts are converted exactly and by hand. The standard library's floating-point
// conversions would do as well, but the Windows program links its runtime statically and their
// tables would be most of the executable. Every count takes the integer paths; the exact ones
// are for the fractions and very large numbers no count ever is.

namespace sayac {

namespace {

// An unsigned integer of any size: 32-bit limbs, least significant first, no leading zero limb.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value)
    {
        for (; value != 0; value >>= 32)
            limbs_.push_back(static_cast<std::uint32_t>(value));
    }

    bool isZero() const { return limbs_.empty(); }
    int bitLength() const
    {
        if (limbs_.empty())
            return 0;
        return static_cast<int>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
    }
    // The lowest 64 bits.
    std::uint64_t low64() const
    {
        std::uint64_t value = 0;
        for (std::size_t i = std::min<std::size_t>(limbs_.size(), 2); i-- > 0;)
            value = value << 32 | limbs_[i];
        return value;
    }

    void multiplyAdd(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }
    // Times 10^exponent or 5^exponent, by the largest powers that fit a limb.
    void multiplyByPowerOfTen(std::int64_t exponent) { multiplyByPower(exponent, 1'000'000'000, 9, 10); }
    void multiplyByPowerOfFive(std::int64_t exponent) { multiplyByPower(exponent, 1'220'703'125, 13, 5); }

    // Divides by a divisor of at most 32 bits and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor)
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            const std::uint64_t part = remainder << 32 | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    void shiftLeft(int bits)
    {
        const auto whole = static_cast<std::size_t>(bits / 32);
        const int part = bits % 32;
        if (limbs_.empty())
            return;
        if (part != 0) {
            limbs_.push_back(0);
            for (std::size_t i = limbs_.size() - 1; i > 0; --i)
                limbs_[i] = limbs_[i] << part | limbs_[i - 1] >> (32 - part);
            limbs_[0] <<= part;
        }
        limbs_.insert(limbs_.begin(), whole, 0);
        trim();
    }
    // Shifts right and tells whether a set bit fell off.
    bool shiftRight(int bits)
    {
        const auto whole = std::min(static_cast<std::size_t>(bits / 32), limbs_.size());
        const int part = bits % 32;
        bool lost = std::any_of(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole),
                                [](std::uint32_t limb) { return limb != 0; });
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
        if (part != 0 && !limbs_.empty()) {
            lost = lost || (limbs_[0] & ((1u << part) - 1)) != 0;
            for (std::size_t i = 0; i + 1 < limbs_.size(); ++i)
                limbs_[i] = limbs_[i] >> part | limbs_[i + 1] << (32 - part);
            limbs_.back() >>= part;
        }
        trim();
        return lost;
    }
    // this - smaller, where smaller <= this.
    void subtract(const BigNumber& smaller)
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
            if (i < smaller.limbs_.size())
                difference -= smaller.limbs_[i];
            borrow = difference < 0 ? 1 : 0;
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        trim();
    }

    friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b)
    {
        if (a.limbs_.size() != b.limbs_.size())
            return a.limbs_.size() <=> b.limbs_.size();
        return std::lexicographical_compare_three_way(a.limbs_.rbegin(), a.limbs_.rend(), b.limbs_.rbegin(),
                                                      b.limbs_.rend());
    }
    friend bool operator==(const BigNumber&, const BigNumber&) = default;

private:
    void multiplyByPower(std::int64_t exponent, std::uint32_t largest, int largestExponent, std::uint32_t base)
    {
        for (; exponent >= largestExponent; exponent -= largestExponent)
            multiplyAdd(largest, 0);
        for (; exponent > 0; --exponent)
            multiplyAdd(base, 0);
    }
    void trim()
    {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

BigNumber fromDigits(std::string_view digits)
{
    BigNumber number(0);
    for (const char digit : digits)
        number.multiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    return number;
}

std::string toDigits(BigNumber number)
{
    std::string reversed;
    do {
        std::uint32_t part = number.divide(1'000'000'000);
        for (int i = 0; i < 9; ++i, part /= 10)
            reversed += static_cast<char>('0' + part % 10);
    } while (!number.isZero());
    while (reversed.size() > 1 && reversed.back() == '0')
        reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
}

// The double nearest to (fraction + a sliver when sticky) x 2^exponent, ties to even; zero or
// infinity when out of range. fraction is not zero.
double roundToDouble(std::uint64_t fraction, int exponent, bool sticky)
{
    const int length = 64 - std::countl_zero(fraction);
    const int lead = exponent + length - 1;  // the power of two of the leading bit
    if (lead > 1023)
        return HUGE_VAL;
    // 53 significant bits for a normal number, fewer below 2^-1022.
    const int keep = lead >= -1022 ? 53 : lead + 1075;
    if (keep < 0)
        return 0;
    const int drop = length - keep;
    if (drop <= 0)
        return std::ldexp(static_cast<double>(fraction), exponent);
    const std::uint64_t kept = drop == 64 ? 0 : fraction >> drop;
    const std::uint64_t rest = drop == 64 ? fraction : fraction & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    // At most 54 bits, on the grid of the result: ldexp is exact, or overflows to infinity.
    return std::ldexp(static_cast<double>(kept + (up ? 1 : 0)), exponent + drop);
}

// Digits past these decide a rounding only by being there; they stand as one trailing 1.
constexpr std::size_t significantDigits = 800;

// The double nearest to digits x 10^exponent. digits has no leading or trailing zero and is
// not empty.
double nearestDouble(std::string digits, std::int64_t exponent)
{
    if (digits.size() > significantDigits) {
        exponent += static_cast<std::int64_t>(digits.size() - significantDigits) - 1;
        digits.resize(significantDigits);
        digits += '1';
    }
    // The number lies in [10^(magnitude - 1), 10^magnitude).
    const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
    if (magnitude > 310)
        return HUGE_VAL;
    if (magnitude < -330)
        return 0;
    BigNumber number = fromDigits(digits);
    if (exponent >= 0) {
        number.multiplyByPowerOfTen(exponent);
        const int shift = std::max(0, number.bitLength() - 64);
        const bool sticky = number.shiftRight(shift);
        return roundToDouble(number.low64(), shift, sticky);
    }
    BigNumber divisor(1);
    divisor.multiplyByPowerOfTen(-exponent);
    // Scaled so that the quotient has 63 or 64 bits, then long division bit by bit.
    const int scale = divisor.bitLength() - number.bitLength() + 63;
    if (scale > 0)
        number.shiftLeft(scale);
    else
        divisor.shiftLeft(-scale);
    divisor.shiftLeft(63);
    std::uint64_t quotient = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (number >= divisor) {
            number.subtract(divisor);
            quotient |= std::uint64_t{1} << bit;
        }
        (void)divisor.shiftRight(1);
    }
    return roundToDouble(quotient, -scale, !number.isZero());
}

// A text read apart: its number is digits x 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // without leading or trailing zeros; empty for zero
    std::int64_t exponent = 0;
    std::size_t length = 0;  // of the text that it was read from
};

bool isDigit(std::string_view text, std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

// Digits from at on, as many as there are: leading zeros dropped, each after the point a tenth.
void readDigits(std::string_view text, std::size_t& at, bool fraction, Decimal& number)
{
    for (; isDigit(text, at); ++at) {
        if (fraction)
            --number.exponent;
        if (!number.digits.empty() || text[at] != '0')
            number.digits += text[at];
    }
}

// An exponent at at, when there is one: "e" or "E", an optional sign and digits. An "e" without
// digits after it is not part of the number.
void readExponent(std::string_view text, std::size_t& at, Decimal& number)
{
    constexpr std::int64_t limit = 1'000'000'000;  // far past every finite double's
    if (at >= text.size() || (text[at] != 'e' && text[at] != 'E'))
        return;
    std::size_t next = at + 1;
    const bool negative = next < text.size() && text[next] == '-';
    if (next < text.size() && (text[next] == '-' || text[next] == '+'))
        ++next;
    if (!isDigit(text, next))
        return;
    std::int64_t value = 0;
    for (at = next; isDigit(text, at); ++at)
        value = std::min(value * 10 + (text[at] - '0'), limit);
    number.exponent += negative ? -value : value;
}

// The number at the start of the text: an optional "-", digits with an optional point, and an
// optional exponent; nullopt when the text starts with none.
std::optional<Decimal> readDecimal(std::string_view text)
{
    Decimal number;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        number.negative = true;
        ++at;
    }
    const std::size_t start = at;
    readDigits(text, at, false, number);
    bool anyDigit = at > start;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        readDigits(text, at, true, number);
        anyDigit = anyDigit || at > fraction;
    }
    if (!anyDigit)
        return std::nullopt;
    readExponent(text, at, number);
    number.length = at;
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
        ++number.exponent;
    }
    return number;
}

// The magnitude of a finite double apart: mantissa x 2^exponent, the mantissa odd unless zero.
struct Binary {
    std::uint64_t mantissa;
    int exponent;
};

Binary split(double magnitude)
{
    if (magnitude == 0)
        return {0, 0};
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    Binary binary{static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
    const int zeros = std::countr_zero(binary.mantissa);
    binary.mantissa >>= zeros;
    binary.exponent += zeros;
    return binary;
}

// A whole number's digits.
std::string wholeDigits(Binary binary)
{
    if (64 - std::countl_zero(binary.mantissa) + binary.exponent <= 64) {
        std::array<char, 24> buffer{};
        const auto [end, error] =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), binary.mantissa << binary.exponent);
        (void)error;  // 20 digits at most
        return {buffer.data(), end};
    }
    BigNumber number(binary.mantissa);
    number.shiftLeft(binary.exponent);
    return toDigits(std::move(number));
}

// digits + 1 in its last place; "99" gives "100".
std::string nextUp(std::string digits)
{
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9')
        digits[--at] = '0';
    if (at == 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[at - 1];
    return digits;
}

// The fewest digits that read back as the fraction, and of those the nearest, the even one of
// two as near: the digits the standard library's shortest fixed format writes. Their exponent
// comes back through exponent.
std::string shortestDigits(double magnitude, Binary binary, std::int64_t& exponent)
{
    // mantissa x 2^-k is mantissa x 5^k x 10^-k: its exact decimal digits.
    BigNumber exact(binary.mantissa);
    exact.multiplyByPowerOfFive(-binary.exponent);
    const std::string digits = toDigits(std::move(exact));
    // The two neighbours of the given length, the nearer first, and whether one reads back.
    struct Candidates {
        std::array<std::string, 2> digits;
        std::int64_t exponent;
        int readsBack;  // the index of the first that does, or -1
    };
    const auto candidates = [&](std::size_t length) {
        std::string down = digits.substr(0, length);
        const std::string_view rest = std::string_view(digits).substr(length);
        std::string up = nextUp(down);
        const int past = rest.empty() ? -1 : rest[0] - '5';
        const bool beyondHalf = past > 0 || (past == 0 && rest.find_first_not_of('0', 1) != std::string_view::npos);
        const bool halfway = past == 0 && !beyondHalf;
        const bool upIsNearer = beyondHalf || (halfway && (down.back() - '0') % 2 != 0);
        Candidates found{{upIsNearer ? up : down, upIsNearer ? down : up},
                         binary.exponent + static_cast<std::int64_t>(rest.size()),
                         -1};
        for (int i = 0; i < 2 && found.readsBack < 0; ++i)
            if (rest.empty() ||
                nearestDouble(found.digits.at(static_cast<std::size_t>(i)), found.exponent) == magnitude)
                found.readsBack = i;
        return found;
    };
    // Once some length reads back, every longer one does: the shortest is found by halving. 17
    // digits always read back.
    std::size_t shortest = std::min<std::size_t>(digits.size(), 17);
    for (std::size_t low = 1; low < shortest;) {
        const std::size_t middle = (low + shortest) / 2;
        if (candidates(middle).readsBack >= 0)
            shortest = middle;
        else
            low = middle + 1;
    }
    const Candidates found = candidates(shortest);
    exponent = found.exponent;
    return found.digits.at(static_cast<std::size_t>(found.readsBack));
}

// digits x 10^exponent in fixed notation; exponent < 0.
std::string fixedText(std::string digits, std::int64_t exponent)
{
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const std::int64_t point = static_cast<std::int64_t>(digits.size()) + exponent;
    if (point <= 0)
        return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    digits.insert(static_cast<std::size_t>(point), 1, '.');
    return digits;
}

}  // namespace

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
    const double magnitude = std::fabs(value);
    const std::string sign = value < 0 ? "-" : "";  // -0 reads as "0"
    const Binary binary = split(magnitude);
    if (binary.exponent >= 0)
        return sign + wholeDigits(binary);
    std::int64_t exponent = 0;
    std::string digits = shortestDigits(magnitude, binary, exponent);
    return sign + fixedText(std::move(digits), exponent);
}

double TextToNumber(std::string_view text)
{
    const auto quoted = [&] { return "TextToNumber(\"" + std::string(text) + "\")"; };
    const auto number = readDecimal(text);
    if (!number)
        throw RuntimeError(ErrorCode::notANumber, quoted());
    double magnitude = 0;
    if (!number->digits.empty()) {
        // Up to 15 digits and no fraction: exactly a double already.
        if (number->exponent >= 0 && number->digits.size() + static_cast<std::size_t>(number->exponent) <= 15) {
            std::uint64_t whole = 0;
            (void)std::from_chars(number->digits.data(), number->digits.data() + number->digits.size(), whole);
            for (std::int64_t i = 0; i < number->exponent; ++i)
                whole *= 10;
            magnitude = static_cast<double>(whole);
        } else {
            magnitude = nearestDouble(number->digits, number->exponent);
        }
        // Too large, or so small that it is lost: out of a double's range, whatever follows.
        if (std::isinf(magnitude) || magnitude == 0)
            throw RuntimeError(ErrorCode::overflow, quoted());
    }
    if (number->length != text.size())
        throw RuntimeError(ErrorCode::notANumber, quoted());
    return number->negative ? -magnitude : magnitude;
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

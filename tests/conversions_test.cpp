#include "toolkit/conversions.h"
#include "toolkit/runtime_error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sayac {
namespace {

std::optional<ErrorCode> errorOf(auto&& call)
{
    try {
        call();
    } catch (const RuntimeError& error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(IntegerToText, StartCountsAndLimits)
{
    EXPECT_EQ(IntegerToText(44), "44");
    EXPECT_EQ(IntegerToText(39), "39");
    EXPECT_EQ(IntegerToText(299), "299");
    EXPECT_EQ(IntegerToText(0), "0");
    EXPECT_EQ(IntegerToText(-1), "-1");
    EXPECT_EQ(IntegerToText(std::numeric_limits<std::int16_t>::min()), "-32768");
}

struct NumberCase {
    double value;
    const char* text;
    friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.value << " -> \"" << c.text << '"'; }
};

class NumberToTextCase : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberToTextCase, WritesTheCountText) { EXPECT_EQ(NumberToText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(WholeNumbers, NumberToTextCase,
                         testing::Values(NumberCase{38, "38"}, NumberCase{10, "10"}, NumberCase{9, "9"},
                                         NumberCase{0, "0"}, NumberCase{-0.0, "0"}, NumberCase{-1, "-1"},
                                         NumberCase{298, "298"}, NumberCase{1e20, "100000000000000000000"},
                                         NumberCase{2.5, "2.5"}));

TEST(NumberToText, RoundTripsEveryCountAPanelCanWrite)
{
    for (int count = -1; count <= 299; ++count) {
        const std::string text = NumberToText(count);
        EXPECT_EQ(text, std::to_string(count));
        EXPECT_EQ(TextToNumber(text), count);
    }
}

TEST(NumberToText, NonFiniteValuesRaise)
{
    EXPECT_EQ(errorOf([] { NumberToText(std::numeric_limits<double>::infinity()); }), ErrorCode::overflow);
    EXPECT_EQ(errorOf([] { NumberToText(std::nan("")); }), ErrorCode::invalidOperation);
}

TEST(TextToNumber, ReadsNumbers)
{
    EXPECT_EQ(TextToNumber("44"), 44);
    EXPECT_EQ(TextToNumber("-1"), -1);
    EXPECT_EQ(TextToNumber("0"), 0);
    EXPECT_EQ(TextToNumber("2.5"), 2.5);
    EXPECT_EQ(TextToNumber("1e3"), 1000);
}

struct BadText {
    const char* text;
    ErrorCode expected;
    friend void PrintTo(const BadText& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class TextToNumberRejects : public testing::TestWithParam<BadText> {};

TEST_P(TextToNumberRejects, RaisesTheRunTimeError)
{
    const BadText& bad = GetParam();
    EXPECT_EQ(errorOf([&] { TextToNumber(bad.text); }), bad.expected) << '"' << bad.text << '"';
}

INSTANTIATE_TEST_SUITE_P(NoNumber, TextToNumberRejects,
                         testing::Values(BadText{"", ErrorCode::notANumber}, BadText{" ", ErrorCode::notANumber},
                                         BadText{" 44", ErrorCode::notANumber}, BadText{"44 ", ErrorCode::notANumber},
                                         BadText{"44x", ErrorCode::notANumber}, BadText{"-", ErrorCode::notANumber},
                                         BadText{"+4", ErrorCode::notANumber}, BadText{"inf", ErrorCode::notANumber},
                                         BadText{"nan", ErrorCode::notANumber}, BadText{"4,4", ErrorCode::notANumber},
                                         BadText{"KAOS", ErrorCode::notANumber},
                                         BadText{"1e999", ErrorCode::overflow}));

TEST(TextToNumber, IgnoresTheLocaleDecimalSeparator)
{
    // A program-wide locale with a comma separator must not change how counts read or write.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(TextToNumber("2.5"), 2.5);
        EXPECT_EQ(NumberToText(2.5), "2.5");
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// The conversions are written by hand; the standard library's, which the Windows program cannot
// afford to link, are what they must agree with, to the last digit and the last bit.
std::string libraryText(double value)
{
    std::string buffer(400, '\0');
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value + 0.0, std::chars_format::fixed);
    return {buffer.data(), result.ptr};
}

// What TextToNumber made of a text with the library's reading: the number, or the error.
struct Reading {
    std::optional<double> value;
    std::optional<ErrorCode> error;
};

Reading libraryReading(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return {std::nullopt, ErrorCode::overflow};
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return {std::nullopt, ErrorCode::notANumber};
    return {value, std::nullopt};
}

Reading ownReading(const std::string& text)
{
    try {
        return {TextToNumber(text), std::nullopt};
    } catch (const RuntimeError& error) {
        return {std::nullopt, error.code()};
    }
}

// The same bits: -0 and 0 are told apart.
void expectSameReading(const std::string& text)
{
    const Reading own = ownReading(text);
    const Reading library = libraryReading(text);
    EXPECT_EQ(own.error, library.error) << '"' << text << '"';
    if (own.value && library.value) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*own.value), std::bit_cast<std::uint64_t>(*library.value))
            << '"' << text << "\" read " << *own.value << " for " << *library.value;
    }
}

// The doubles where conversions go wrong: the ends of the range, the edges of the subnormals,
// powers of two (whose lower neighbour is nearer than the upper), the ends of exact integers.
std::vector<double> edgeDoubles()
{
    // clang-format off
    std::vector<double> values{
        0.0, DBL_TRUE_MIN, DBL_MIN, DBL_MAX, DBL_EPSILON, 2.2250738585072009e-308, 2.5e-308, 1e-300,
        0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 0.5, 0.25, 0.125, 1e-5, 1e-7, 123.456, 1e22, 1e23,
        4503599627370495.5, 9007199254740993.0, 1.7976931348623157e308,
    };
    // clang-format on
    for (int exponent = -1074; exponent <= 1023; exponent += 7) {
        const double power = std::ldexp(1.0, exponent);
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)});
    }
    for (double value = 1; value < 1e300; value *= 10)
        values.insert(values.end(), {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL), 1 / value});
    return values;
}

// Random bits, so every exponent turns up as often as every other.
std::vector<double> randomDoubles(std::size_t count)
{
    std::mt19937_64 bits(20261218);
    std::vector<double> values;
    while (values.size() < count) {
        const double value = std::bit_cast<double>(bits());
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

TEST(NumberToText, WritesWhatTheStandardLibraryWrites)
{
    std::vector<double> values = edgeDoubles();
    const std::vector<double> random = randomDoubles(3000);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values) {
        EXPECT_EQ(NumberToText(value), libraryText(value)) << std::hexfloat << value;
        EXPECT_EQ(NumberToText(-value), libraryText(-value)) << std::hexfloat << -value;
    }
}

TEST(TextToNumber, ReadsBackEveryTextNumberToTextWrites)
{
    std::vector<double> values = edgeDoubles();
    const std::vector<double> random = randomDoubles(1000);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values)
        EXPECT_EQ(TextToNumber(NumberToText(value)), value) << std::hexfloat << value;
}

// Texts that lie exactly halfway between two doubles, and a hair either side of halfway: each
// digit counts, up to the last of the hundreds a halfway point has.
TEST(TextToNumber, RoundsHalfwayTextsAsTheStandardLibrary)
{
    std::vector<double> values = edgeDoubles();
    const std::vector<double> random = randomDoubles(300);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values) {
        if (value <= 0 || value == DBL_MAX)
            continue;
        // The midpoint needs one bit more than a double has: a long double holds it exactly.
        const long double halfway = (static_cast<long double>(value) + std::nextafter(value, HUGE_VAL)) / 2;
        std::string exact(1200, '\0');
        const auto end =
            std::to_chars(exact.data(), exact.data() + exact.size(), halfway, std::chars_format::fixed, 1100).ptr;
        exact.resize(static_cast<std::size_t>(end - exact.data()));
        exact.erase(exact.find_last_not_of('0') + 1);
        expectSameReading(exact);
        expectSameReading(exact + "000001");
        std::string below = exact;
        below.back() = static_cast<char>(below.back() - 1);
        expectSameReading(below + "9999999");
    }
}

TEST(TextToNumber, ReadsWhatTheStandardLibraryReads)
{
    // clang-format off
    const std::vector<std::string> texts{
        "0", "-0", "0.0", "-0.0", "00012", "5.", ".5", "-.5e-1", ".", "-", "e5", "1e", "1e+", "1e-", "1E5",
        "1e+5", "1e-5", "1.e5", ".e5", "0e999999", "0e-999999", "1e309", "1e308", "1e-400", "2.4e-324",
        "2.5e-324", "4.9e-324", "1e-320", "1.7976931348623157e308", "1.7976931348623158e308",
        "1.7976931348623159e308", "1e-999999999999", "1e999999999999", "1e999x", "1e-999x", "44x", "0x10",
        "inf", "-inf", "infinity", "nan", "nan(1)", "+1", " 1", "1 ", "1,5", "9007199254740993",
        "9007199254740992.5", "2.2250738585072011e-308", "2.2250738585072012e-308", "123456789012345",
        "1234567890123456", "12345678901234567890123", "0.1", "0.30000000000000004", "1e22", "1e23",
        "100000000000000000000", "-1", "44", "299",
        std::string(5000, '1'), "0." + std::string(5000, '0') + "1", "1" + std::string(400, '0'),
        "0." + std::string(320, '0') + "25", std::string(1000, '9') + "e-1000",
    };
    // clang-format on
    for (const std::string& text : texts)
        expectSameReading(text);
}

TEST(TextToNumber, ReadsRandomTextsAsTheStandardLibrary)
{
    std::mt19937 random(20261218);
    const auto digits = [&](int most) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, static_cast<std::size_t>(most))(random), '0');
        for (char& digit : text)
            digit = static_cast<char>('0' + random() % 10);
        return text;
    };
    const auto oneIn = [&](unsigned n) { return random() % n == 0; };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (oneIn(4))
            text += '-';
        text += digits(25);
        if (!oneIn(3))
            text += '.' + digits(25);
        if (oneIn(2))
            text += std::string(oneIn(2) ? "e" : "E") + (oneIn(2) ? "-" : oneIn(2) ? "+" : "") + digits(3);
        if (oneIn(20))
            text.insert(random() % (text.size() + 1), 1, "x.e-+ "[random() % 6]);
        expectSameReading(text);
    }
}

TEST(CheckedSubtract, SubtractsOrdinaryCounts)
{
    EXPECT_EQ(checkedSubtract(44, 1), 43);
    EXPECT_EQ(checkedSubtract(0, 1), -1);
    EXPECT_EQ(checkedSubtract(20, 10), 10);
}

TEST(CheckedSubtract, RaisesOnFloatingPointFaults)
{
    const double huge = DBL_MAX;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(errorOf([&] { checkedSubtract(huge, -huge); }), ErrorCode::overflow);
    EXPECT_EQ(errorOf([&] { checkedSubtract(inf, inf); }), ErrorCode::invalidOperation);
    EXPECT_EQ(errorOf([&] { checkedSubtract(std::numeric_limits<double>::signaling_NaN(), 1); }),
              ErrorCode::invalidOperation);
}

TEST(CheckedSubtract, AnEarlierFlagDoesNotLeakIntoTheNextSubtraction)
{
    EXPECT_TRUE(errorOf([] { checkedSubtract(DBL_MAX, -DBL_MAX); }).has_value());
    EXPECT_EQ(checkedSubtract(5, 1), 4);
}

}  // namespace
}  // namespace sayac

#include "toolkit/conversions.h"
#include "toolkit/runtime_error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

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

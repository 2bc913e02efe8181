// SPDX-License-Identifier: MIT
#include "toolkit/conversions.h"
#include "toolkit/runtime_error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace sayac {
namespace {

// Checks the conversions between counts and text and the subtraction that reports floating point
// faults. Failures are compared by error code: errorOf runs the call, catches a RuntimeError and
// returns its code, or returns no value when nothing was thrown. An exception of another type
// passes through and fails the test. Tables of values drive the conversion tests, while the locale
// and subtraction tests deal with state that outlives a call, namely the program's locale and the
// floating point flags.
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
    // The lowest 16-bit value has no positive counterpart in 16 bits, so negating it in that width
    // before writing the digits would go wrong.
    EXPECT_EQ(IntegerToText(std::numeric_limits<std::int16_t>::min()), "-32768");
}

struct NumberCase {
    double value;
    const char* text;
    // GoogleTest finds this by argument lookup and uses it to print the parameter; otherwise it
    // would show the raw bytes of the struct.
    friend void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.value << " -> \"" << c.text << '"'; }
};

class NumberToTextCase : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberToTextCase, WritesTheCountText) { EXPECT_EQ(NumberToText(GetParam().value), GetParam().text); }

// The ends of the 64-bit range: the largest double below 2^63 and -2^63 itself.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, NumberToTextCase,
                         testing::Values(NumberCase{38, "38"}, NumberCase{10, "10"}, NumberCase{9, "9"},
                                         NumberCase{0, "0"}, NumberCase{-0.0, "0"}, NumberCase{-1, "-1"},
                                         NumberCase{298, "298"}, NumberCase{1e15, "1000000000000000"},
                                         NumberCase{9223372036854774784.0, "9223372036854774784"},
                                         NumberCase{-9223372036854775808.0, "-9223372036854775808"}));

TEST(NumberToText, RoundTripsEveryCountAPanelCanWrite)
{
    // The range begins at -1 because taking 1 from a count of 0 gives that value, and ends at 299,
    // the largest start count used in these tests.
    for (int count = -1; count <= 299; ++count) {
        const std::string text = NumberToText(count);
        EXPECT_EQ(text, std::to_string(count));
        EXPECT_EQ(TextToNumber(text), count);
    }
}

// No count is ever such a value: writing one is the program's own fault.
TEST(NumberToText, AnythingButAWholeNumberInRangeRaisesTheInternalError)
{
    // The two long values are the nearest doubles outside the range: 2^63 itself, and -2^63 -
    // 2048, as doubles of that size lie 2048 apart. NaN compares false with everything, so a test
    // for "too small or too large" alone would let it through.
    const double values[] = {2.5,
                             0.1,
                             -0.5,
                             9223372036854775808.0,
                             -9223372036854777856.0,
                             1e300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (const double value : values)
        EXPECT_EQ(errorOf([&] { NumberToText(value); }), ErrorCode::internal) << value;
}

struct TextCase {
    const char* text;
    double value;
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }
};

class TextToNumberReads : public testing::TestWithParam<TextCase> {};

TEST_P(TextToNumberReads, TheWholeNumber) { EXPECT_EQ(TextToNumber(GetParam().text), GetParam().value); }

// 9223372036854775807 has no exact double and rounds to 2^63, a value NumberToText refuses. At
// this end a text can be read that cannot be written back.
INSTANTIATE_TEST_SUITE_P(WholeNumbers, TextToNumberReads,
                         testing::Values(TextCase{"44", 44}, TextCase{"-1", -1}, TextCase{"0", 0}, TextCase{"-0", 0},
                                         TextCase{"007", 7}, TextCase{"9223372036854775807", 9223372036854775807.0},
                                         TextCase{"-9223372036854775808", -9223372036854775808.0}));

class TextToNumberRejects : public testing::TestWithParam<const char*> {};

TEST_P(TextToNumberRejects, HoldsNoNumber)
{
    EXPECT_EQ(errorOf([&] { TextToNumber(GetParam()); }), ErrorCode::notANumber) << '"' << GetParam() << '"';
}

// The whole text must be an optional minus and digits, so blanks, a plus sign, a fraction or an
// exponent are refused. Numbers one past either end of the 64-bit range give notANumber too, not
// overflow.
INSTANTIATE_TEST_SUITE_P(NoNumber, TextToNumberRejects,
                         testing::Values("", " ", " 44", "44 ", "44x", "-", "--1", "+4", "inf", "nan", "4,4", "KAOS",
                                         "2.5", "5.", ".5", "1e3", "1e999", "0x10", "9223372036854775808",
                                         "-9223372036854775809", "99999999999999999999999"));

TEST(Conversions, IgnoreTheLocale)
{
    // A program-wide locale with "." as its group separator must not change how counts read or
    // write.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the text it points to.
    const std::string saved = previous ? previous : "C";
    // Either locale will do, as both group digits with "."; where neither is installed the checks
    // are skipped.
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(NumberToText(1000), "1000");
        EXPECT_EQ(TextToNumber("1000"), 1000);
        EXPECT_EQ(errorOf([] { TextToNumber("1.000"); }), ErrorCode::notANumber);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // EXPECT checks above do not leave the test when they fail, so this line is still reached.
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
    // DBL_MAX minus its own negative is twice the largest double, which does not fit. Infinity
    // minus infinity has no value at all, hence the other code.
    EXPECT_EQ(errorOf([&] { checkedSubtract(huge, -huge); }), ErrorCode::overflow);
    EXPECT_EQ(errorOf([&] { checkedSubtract(inf, inf); }), ErrorCode::invalidOperation);
    EXPECT_EQ(errorOf([&] { checkedSubtract(std::numeric_limits<double>::signaling_NaN(), 1); }),
              ErrorCode::invalidOperation);
}

TEST(CheckedSubtract, AnEarlierFlagDoesNotLeakIntoTheNextSubtraction)
{
    // Floating point flags stay set until something clears them. Were the overflow left here still
    // counted, 5 - 1 on the next line would raise an error.
    EXPECT_TRUE(errorOf([] { checkedSubtract(DBL_MAX, -DBL_MAX); }).has_value());
    EXPECT_EQ(checkedSubtract(5, 1), 4);
}

}  // namespace
}  // namespace sayac

/*
 * Checks how numbers and the current time become text, and how a double is rounded to a 64-bit
 * integer. Fixed text follows two rules at once, five significant digits and a given number of
 * decimals, and turns to an exponent from 1E5 on. It rounds halves away from zero, while the
 * integer rounding takes them to the even neighbour, so the two cannot stand in for each other.
 * The tests share no state and can run in any order.
 */
#include "text_format.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace text;

struct FixedCase {
    double value;
    int decimals;
    const char *expected;
};

class FixedTextTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTextTest, RoundsToFiveSignificantDigitsOrTheDecimals)
{
    const FixedCase c = GetParam();
    // Compared as std::string, so that a failure prints readable text.
    EXPECT_EQ(fixedText(c.value, c.decimals, u'.').toStdString(), c.expected)
        << "value " << c.value << " decimals " << c.decimals;
}

// 12345.678 is first cut to five digits, 12346, then padded to two decimals. 99999.4 gives
// 99999.0, but 99999.5 rounds up to six digits and becomes 1E5. Halves go by the decimal digits:
// 0.15 gives 0.2 although its double lies just below. A negative value that rounds to zero loses
// its sign, as -0.001 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextTest,
    ::testing::Values(FixedCase{12345.678, 2, "12346.00"}, FixedCase{1234.56, 1, "1234.6"},
                      FixedCase{123456.7, 1, "1.2346E5"}, FixedCase{15.96, 1, "16.0"},
                      FixedCase{0.0, 2, "0.00"}, FixedCase{0.004, 2, "0.00"},
                      FixedCase{0.005, 2, "0.01"}, FixedCase{0.125, 2, "0.13"},
                      FixedCase{0.15, 1, "0.2"}, FixedCase{9.995, 2, "10.00"},
                      FixedCase{99999.4, 1, "99999.0"}, FixedCase{99999.5, 1, "1E5"},
                      FixedCase{200000.0, 2, "2E5"}, FixedCase{1.5e300, 2, "1.5E300"},
                      FixedCase{-3.25, 1, "-3.3"}, FixedCase{-0.001, 2, "0.00"},
                      FixedCase{199.98, 1, "200.0"}, FixedCase{1234.5678, 2, "1234.60"}));

TEST(FixedText, NonFiniteValuesHaveFixedWords)
{
    // The decimals have no effect here, and only the infinity carries a sign.
    EXPECT_EQ(fixedText(std::numeric_limits<double>::quiet_NaN(), 2, u'.'), "NAN");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::infinity(), 1, u'.'), "INF");
    EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 1, u'.'), "-INF");
}

TEST(FixedText, UsesTheGivenSeparatorInBothForms)
{
    EXPECT_EQ(fixedText(1234.56, 1, u','), "1234,6");
    EXPECT_EQ(fixedText(123456.7, 1, u','), "1,2346E5");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // 62.5 and 187.5 are exact in binary, so they are true halves: 62 and 188 are the even
    // neighbours. 2.4999 is no half and goes to the nearest integer.
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{62.5, 62},
                 {187.5, 188},
                 {-62.5, -62},
                 {0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-1.5, -2},
                 {2.4999, 2},
                 {-0.4, 0},
                 {12.0, 12},
                 {4.0e18, 4000000000000000000}};
    for (const auto &c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(RoundHalfEven, NothingForValuesWithoutA64BitInteger)
{
    // 9223372036854775808.0 is 2^63, one above the largest std::int64_t. That maximum itself
    // becomes 2^63 when converted to double, so a plain "not above the maximum" test would let
    // this value in.
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 9.3e18, -9.3e18, 9223372036854775808.0})
        EXPECT_FALSE(roundHalfEven(v).has_value()) << v;
    // -2^63 is the smallest std::int64_t and exact as a double, so the range is closed at this end
    // and open at the other.
    EXPECT_EQ(roundHalfEven(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(IntegerText, CodesAreUnsignedAndCountsSigned)
{
    EXPECT_EQ(unsignedText(4294967295u), "4294967295");
    // The conversion wraps modulo 2^32: 4294967296 - 3 = 4294967293.
    EXPECT_EQ(unsignedText(std::uint32_t(-3)), "4294967293");
    EXPECT_EQ(decimalText(-62), "-62");
    EXPECT_EQ(decimalText(0), "0");
}

TEST(NowText, ShortDateThenLongTimeWithTheTimeLeftOutAtMidnight)
{
    // A fixed locale keeps the result free of the machine's settings, and the expected texts come
    // from the same locale, not from written-out formats.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QDate date(2026, 12, 15);
    const QDateTime afternoon(date, QTime(14, 5, 9));
    EXPECT_EQ(nowText(afternoon, locale),
              locale.toString(date, QLocale::ShortFormat) + u' ' +
                  locale.toString(QTime(14, 5, 9), QLocale::LongFormat));
    EXPECT_EQ(nowText(QDateTime(date, QTime(0, 0, 0)), locale),
              locale.toString(date, QLocale::ShortFormat));
    // One second past midnight already brings the time back; only 00:00:00 leaves it out.
    EXPECT_NE(nowText(QDateTime(date, QTime(0, 0, 1)), locale),
              locale.toString(date, QLocale::ShortFormat));
}

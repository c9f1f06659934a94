// Text-to-number conversions: the accepted syntax, halves to even, range limits and round trips.
#include "core/NumberConversions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>

#include "core/Errors.h"

namespace core {
namespace {

struct RealCase {
    const char *text;
    double value;
};

TEST(NumberConversionsTest, AcceptsTheNumberSyntax)
{
    // A comma is a decimal mark and not a thousands separator, so 2,000 is 2. Values too small for
    // a double become 0 without an error, such as 0.001e-322, which is 1e-325. Zero digits stay
    // zero even with a huge exponent, so 0e999999999999 must not count as an overflow.
    const RealCase cases[] = {
        {"0", 0.0},
        {"300", 300.0},
        {"-300", -300.0},
        {"+7", 7.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"0,5", 0.5},
        {"-,25", -0.25},
        {"2,000", 2.0},
        {" \t42 \t", 42.0},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"2.5e-1", 0.25},
        {"007", 7.0},
        {"1e-310", 1e-310},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1e-400", 0.0},
        {"0e999999999999", 0.0},
        {"0.001e-322", 0.0},
        {"100000e-330", 0.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToReal(c.text), c.value) << '"' << c.text << '"';
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the kept sign needs its own check.
    EXPECT_TRUE(std::signbit(TextToReal("-0")));
    EXPECT_TRUE(std::signbit(TextToReal("-1e-400")));
}

TEST(NumberConversionsTest, RejectsAnythingElse)
{
    // Spaces and tabs may surround a number, but a newline may not, and no blank may stand inside
    // it. Digits other than 0 to 9 are refused, as are an exponent mark without digits (1e, 5.e)
    // and a second decimal mark.
    const char *cases[] = {"", " ", ".", ",", "-", "+", "e5", "1e", "1e+", "2 000", "1.2.3", "1,2,3", "0x10", "inf",
        "nan", "--1", "+-1", "1-", "abc", "12abc", "1 e5", "- 1", "1_000", "١٢", "1'000", "5.e", "\n5"};
    for (const char *text : cases) {
        EXPECT_THROW(TextToReal(text), ConversionError) << '"' << text << '"';
        EXPECT_THROW(TextToInteger(text), ConversionError) << '"' << text << '"';
    }
}

TEST(NumberConversionsTest, TooLargeForADoubleIsAnOverflow)
{
    // The value decides, not the exponent alone: 0.1e310 is 1e309 and too large.
    // 1.7976931348623159e308 lies just beyond the largest double. The last exponent does not even
    // fit in 64 bits, yet it must be reported as an overflow and not as a bad text.
    for (const char *text :
        {"1e400", "-1e400", "1.7976931348623159e308", "0.1e310", "00001e400", "1e99999999999999999999"}) {
        EXPECT_THROW(TextToReal(text), OverflowError) << text;
        EXPECT_THROW(TextToInteger(text), OverflowError) << text;
    }
}

struct IntegerCase {
    const char *text;
    std::int32_t value;
};

TEST(NumberConversionsTest, TextToIntegerRoundsHalvesToEven)
{
    // The lowest int32 is spelled -2147483647 - 1 because 2147483648 on its own does not fit and
    // the minus is applied only afterwards. The text -2147483648.5 is still accepted, as its half
    // rounds to the even -2147483648.
    const IntegerCase cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"0.5", 0},
        {"1.5", 2},
        {"2.4999", 2},
        {"2.5001", 3},
        {"2000.5", 2000},
        {"2001.5", 2002},
        {"-0.5", 0},
        {"1e-400", 0},
        {"2147483647", 2147483647},
        {"2147483647.25", 2147483647},
        {"2147483647,4", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483648.5", -2147483647 - 1},
        // Texts a hair off a half read as that half in a double; they round as the decimals they are.
        {"2.50000000000000000001", 3},
        {"2.49999999999999999999", 2},
        {"-3.49999999999999999999", -3},
        {"2147483647.49999999999", 2147483647},
        {"25000000000000000001e-19", 3},
        {"0.25e1", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToInteger(c.text), c.value) << c.text;
}

TEST(NumberConversionsTest, TextToIntegerChecksTheRangeAfterRounding)
{
    // 2147483647.5 rounds to the even 2147483648 and so leaves the range. -2147483648.51 is past
    // the half and becomes -2147483649.
    for (const char *text : {"2147483647.5", "2147483648", "-2147483648.51", "-2147483649", "1e12"})
        EXPECT_THROW(TextToInteger(text), OverflowError) << text;
}

TEST(NumberConversionsTest, RealToIntegerIgnoresTheRoundingMode)
{
    // The rounding mode would stay in force for whatever runs later on this thread, so it is saved
    // here and put back at the end.
    const int savedMode = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        EXPECT_EQ(RealToInteger(2.5), 2) << mode;
        EXPECT_EQ(RealToInteger(3.5), 4) << mode;
        EXPECT_EQ(RealToInteger(-2.5), -2) << mode;
        // This is the largest double below one half. Adding 0.5 and cutting off the fraction would
        // give 1 in the default mode, as the sum itself rounds up to 1.0.
        EXPECT_EQ(RealToInteger(0.49999999999999994), 0) << mode;
        EXPECT_EQ(RealToInteger(-1.2), -1) << mode;
        EXPECT_EQ(RealToInteger(1.7), 2) << mode;
    }
    std::fesetround(savedMode);
}

TEST(NumberConversionsTest, RealToIntegerRejectsWhatDoesNotFit)
{
    // NaN is neither below the lowest nor above the highest limit, so a range test that asks only
    // those two questions would let it pass. -2147483648.5000005 is just past the half and rounds
    // to -2147483649.
    const double cases[] = {2147483647.5, -2147483648.5000005, 1e300, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (double value : cases)
        EXPECT_THROW(RealToInteger(value), OverflowError) << value;
    EXPECT_EQ(RealToInteger(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(RealToInteger(2147483646.5), 2147483646);
}

TEST(NumberConversionsTest, RealToTextIsShortestAndReadsBack)
{
    EXPECT_EQ(RealToText(300.0), "300");
    EXPECT_EQ(RealToText(0.0), "0");
    EXPECT_EQ(RealToText(0.5), "0.5");
    EXPECT_EQ(RealToText(0.1), "0.1");
    EXPECT_EQ(RealToText(2147483648.0), "2147483648");
    EXPECT_EQ(RealToText(100000.0), "100000");
    EXPECT_EQ(RealToText(-3e9), "-3000000000");
    EXPECT_EQ(RealToText(1e20), "100000000000000000000");
    // At 1e21 the text has an exponent, while 1e20 is still written with all its digits.
    EXPECT_EQ(RealToText(1e21), "1e+21");
    EXPECT_EQ(RealToText(-0.0), "-0");
    // These include the smallest and the largest positive double and the smallest normal one. The
    // literal 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it is already
    // 9007199254740992 before the conversion.
    const double values[] = {300.0, 0.5, 0.1, 1.0 / 3.0, 1e21, 1e22, 1e-7, 123456.789, 1e300, 5e-324, 1e20,
        123456789012345678.0, 4503599627370495.5, 2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0};
    for (double value : values) {
        EXPECT_EQ(TextToReal(RealToText(value)), value) << RealToText(value);
        EXPECT_EQ(TextToReal(RealToText(-value)), -value) << RealToText(-value);
    }
}

TEST(NumberConversionsTest, ErrorsCarryTheirNumbers)
{
    try {
        TextToInteger("abc");
        FAIL() << "no error";
    } catch (const ConversionError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::Conversion);
        EXPECT_NE(std::string(error.what()).find("\"abc\""), std::string::npos) << error.what();
    }
    try {
        TextToInteger("1e12");
        FAIL() << "no error";
    } catch (const OverflowError &error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
        EXPECT_NE(std::string(error.what()).find("\"1e12\""), std::string::npos) << error.what();
    }
}

// The command-line number options: the texts' syntax, nothing that is no finite number, and the
// range said in a few words.
TEST(NumberConversionsTest, OptionNumbersTakeTheTextSyntaxWithinTheirRange)
{
    // A bound left out does not limit, so an empty NumberRange takes any finite number. With
    // lowestExcluded the lowest value itself is refused, and -0 with it, since it equals 0.
    const NumberRange positive{.lowest = 0.0, .lowestExcluded = true};
    const NumberRange index{.lowest = 0, .highest = 255, .whole = true};
    const NumberRange degrees{.lowest = 5, .highest = 89};
    // The whole-number rule looks at the value, so 1e2 and 100,0 pass as 100. A number out of
    // range is quoted as typed but without the blanks around it, so 89,5 keeps its comma. 1e999 is
    // a ConversionError here, whereas TextToReal reports a text of that size as an OverflowError.
    const struct {
        const char *text;
        NumberRange range;
        double value;        // when read
        const char *problem; // nullptr when read
    } cases[] = {
        {"0.5", positive, 0.5, nullptr},
        {"0,5", positive, 0.5, nullptr},
        {" 5e-1 ", positive, 0.5, nullptr},
        {"1e2", index, 100, nullptr},
        {"100,0", index, 100, nullptr},
        {"89", degrees, 89, nullptr},
        {"0", positive, 0, "must be greater than 0"},
        {"-0", positive, 0, "must be greater than 0"},
        {"2.5", index, 0, "must be a whole number from 0 to 255, not 2.5"},
        {"256", index, 0, "must be a whole number from 0 to 255, not 256"},
        {" 89,5", degrees, 0, "must be from 5 to 89, not 89,5"},
        {"nan", degrees, 0, "must be finite"},
        {"-Infinity", {}, 0, "must be finite"},
        {"1e999", {}, 0, "must be finite"},
        {"", {}, 0, "must be a number"},
        {"0x10", {}, 0, "must be a number"},
        {"1 000", {}, 0, "must be a number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const double value = ReadOptionNumber(c.text, c.range);
            EXPECT_EQ(c.problem, nullptr);
            EXPECT_EQ(value, c.value);
        } catch (const ConversionError &error) {
            // A case that should have been read has no problem text to compare with, so the test
            // stops here and shows the error.
            ASSERT_NE(c.problem, nullptr) << error.what();
            EXPECT_EQ(error.reason(), c.problem);
        }
    }
    EXPECT_EQ(RangeWords(NumberRange{.lowest = 0.0}), "0 or more");
    EXPECT_EQ(RangeWords(NumberRange{.highest = 3}), "at most 3");
    EXPECT_EQ(RangeWords(NumberRange{}), "any number");
    EXPECT_EQ(RangeWords(NumberRange{.lowest = 0.1, .highest = 50}), "from 0.1 to 50");
}

} // namespace
} // namespace core

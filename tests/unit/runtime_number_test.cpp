// Table-driven tests of the number semantics in runtime/Number.h.

#include "runtime/Number.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace korimaru {
namespace {

// Tests reading numbers from text, writing and formatting them, rounding, checked conversions and
// checked arithmetic, mostly from tables that pair an input with a value or an ErrorKind. errorOf
// runs a callable and returns the kind of the RuntimeError it raised, or nullopt if it raised
// none, so an error row becomes a plain comparison. Exceptions of other types pass through it.
// Expect carries either outcome, and the table loops branch on whether its value is set. Further
// tests write numbers and read them back, with fixed seeds where the numbers are random.
template <class F> std::optional<ErrorKind> errorOf(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.kind();
    }
    return std::nullopt;
}

// NaN compares unequal even to itself, so rows and checks using it go through errorOf or
// std::isnan, not through EXPECT_EQ on the value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A value or the error it raises.
struct Expect {
    // Both constructors are implicit so that a table row can hold a bare 12 or
    // ErrorKind::Overflow. Each fills one optional and leaves the other empty, so exactly one is
    // set.
    Expect(double v) : value(v) {}
    Expect(ErrorKind k) : error(k) {}
    std::optional<double> value;
    std::optional<ErrorKind> error;
};

// ---------------------------------------------------------------------------
// readNumber

struct ReadCase {
    // Points at a string literal, which lives as long as the program, so no row owns its text. A
    // pointer carries no length, so a row cannot hold a NUL inside its text.
    const char16_t* text;
    Expect expect;
};

TEST(RuntimeNumber, ReadNumber) {
    // readNumber takes the longest numeric start and ignores the rest, giving 0 when there is
    // none. The range test is on the whole value, not on the exponent: 1E-22 times 1E330 is 1E308
    // and fits. For &H and &O, values up to FFFF are taken as signed 16-bit and larger ones as
    // signed 32-bit, so &HFFFF is 65535 - 65536 = -1 while &H10000 stays 65536. Leading zeros do
    // not widen a value: &H0FFFF is still -1.
    const std::vector<ReadCase> cases = {
        // The documented cases.
        {u"", 0},
        {u"abc", 0},
        {u"12-3", 12},
        {u"&H1F", 31},
        {u"1E3", 1000},
        {u"1 2", 12},
        {u"007", 7},
        {u"5", 5},
        {u"-", 0},
        // Skipped characters: blank, tab, LF, anywhere.
        {u"  42", 42},
        {u"\t\n7", 7},
        {u" - 5", -5},
        {u"1 e 3", 1000},
        {u"\n\t 8 \n", 8},
        {u"5 -3", 5},
        {u"1 . 5", 1.5},
        {u"& H 1 F", 31},
        // Not skipped: CR, ideographic space, no-break space.
        {u"\r5", 0},
        {u"\u30005", 0},
        {u"\u00A05", 0},
        {u"5\r6", 5},
        // Full-width digits are no digits.
        {u"１２", 0},
        {u"1２", 1},
        // Sign.
        {u"-5", -5},
        {u"+5", 5},
        {u"--5", 0},
        {u"+-5", 0},
        {u"-0", 0},
        // Decimal point.
        {u".", 0},
        {u".5", 0.5},
        {u"-.5", -0.5},
        {u"5.", 5},
        {u"1.2.3", 1.2},
        {u"3.14159xyz", 3.14159},
        {u"1,000", 1},
        {u"0x10", 0},
        // Exponent: E, e, D, d; needs a digit.
        {u"1e-2", 0.01},
        {u"1E+2", 100},
        {u"1D2", 100},
        {u"1d2", 100},
        {u"2.5e1", 25},
        {u"1.e2", 100},
        {u".e2", 0},
        {u"1e", 1},
        {u"1e+", 1},
        {u"1.5E", 1.5},
        {u"1ex", 1},
        {u"1e5x", 100000},
        {u"1e-400", 0},
        {u"1E400", ErrorKind::Overflow},
        {u"-1E400", ErrorKind::Overflow},
        {u"0.0000000000000000000001E330", 1e308},
        {u"0.0000000000000000000001E331", ErrorKind::Overflow},
        {u"1000E-1000", 0},
        {u"0E999999999999999999999", 0},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0},
        {u"0.1", 0.1},
        {u"9007199254740993", 9007199254740992.0}, // correctly rounded
        // &H and &O: the classic width rule.
        {u"&HFFFF", -1},
        {u"&H8000", -32768},
        {u"&H7FFF", 32767},
        {u"&H0FFFF", -1},
        {u"&H10000", 65536},
        {u"&H7FFFFFFF", 2147483647},
        {u"&H80000000", -2147483648.0},
        {u"&HFFFFFFFF", -1},
        {u"&H00000000FFFFFFFF", -1},
        {u"&H100000000", ErrorKind::Overflow},
        {u"&hff", 255},
        {u"&HfF", 255},
        {u"&O17", 15},
        {u"&o177777", -1},
        {u"&O200000", 65536},
        {u"&O18", 1},
        {u"&H", 0},
        {u"&HG", 0},
        {u"&H1G", 1},
        {u"&", 0},
        {u"&X1", 0},
        {u"-&H1", 0},
        {u"&H10&", 16},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since every row fails at the same source line.
        SCOPED_TRACE(toUtf8(c.text));
        if (c.expect.value) {
            const double v = readNumber(c.text);
            EXPECT_EQ(v, *c.expect.value);
            // EXPECT_EQ holds 0.0 and -0.0 equal, so the sign bit needs its own test; the row "-0"
            // would otherwise pass with either zero.
            EXPECT_FALSE(std::signbit(v) && v == 0) << "never -0";
        } else {
            // If the call raises nothing, errorOf gives nullopt, which differs from the expected
            // kind and fails the row.
            EXPECT_EQ(errorOf([&] { readNumber(c.text); }), c.expect.error);
        }
    }
}

TEST(RuntimeNumber, ReadNumberOfEveryDigitAndNonDigit) {
    // The bound is < 0xFFFF because a char16_t wraps from 0xFFFF to 0, and a loop with <= would
    // not end.
    for (char16_t u = 0; u < 0xFFFF; ++u) {
        // The count-and-character form also builds the one-character text for code 0, which a
        // pointer to a literal would turn into the empty text.
        const Text t(1, u);
        const double expected = (u >= u'0' && u <= u'9') ? u - u'0' : 0;
        // ASSERT stops at the first wrong code, so a broken digit test does not log thousands of
        // failures. The code is printed as a number because many of these characters are not
        // printable.
        ASSERT_EQ(readNumber(t), expected) << static_cast<int>(u);
    }
}

TEST(RuntimeNumber, ToNumberStrict) {
    // Here the whole text must be a number. Blank, tab and LF are passed over at the two ends
    // only, so "1 2", which readNumber takes as 12, is a TypeMismatch, and so is the empty text. A
    // well-formed number that is too large, such as 1E400, raises Overflow instead, so callers can
    // tell the two apart.
    const std::vector<ReadCase> cases = {
        {u"12", 12},
        {u" 12 ", 12},
        {u"\t12\n", 12},
        {u"0", 0},
        {u"7", 7},
        {u"-5", -5},
        {u"+5", 5},
        {u"1.5", 1.5},
        {u"5.", 5},
        {u".5", 0.5},
        {u"1e3", 1000},
        {u"1D3", 1000},
        {u"&HFF", 255},
        {u"&HFFFF", -1},
        {u"&O10", 8},
        {u"-0", 0},
        {u"", ErrorKind::TypeMismatch},
        {u" ", ErrorKind::TypeMismatch},
        {u"-", ErrorKind::TypeMismatch},
        {u".", ErrorKind::TypeMismatch},
        {u"1e", ErrorKind::TypeMismatch},
        {u"1 2", ErrorKind::TypeMismatch},
        {u"- 5", ErrorKind::TypeMismatch},
        {u"12a", ErrorKind::TypeMismatch},
        {u"a", ErrorKind::TypeMismatch},
        {u"&H", ErrorKind::TypeMismatch},
        {u"&HG", ErrorKind::TypeMismatch},
        {u"１", ErrorKind::TypeMismatch},
        {u"\r1", ErrorKind::TypeMismatch},
        {u"1\r", ErrorKind::TypeMismatch},
        {u"\u30001", ErrorKind::TypeMismatch},
        {u"1E400", ErrorKind::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        if (c.expect.value) {
            EXPECT_EQ(toNumberStrict(c.text), *c.expect.value);
        } else {
            EXPECT_EQ(errorOf([&] { toNumberStrict(c.text); }), c.expect.error);
        }
    }
}

// ---------------------------------------------------------------------------
// numberText

TEST(RuntimeNumber, NumberTextOfDoubles) {
    struct Case {
        double value;
        const char16_t* text;
    };
    // The value is first rounded to 15 significant digits and trailing zeros are dropped, which
    // turns 0.1 + 0.2 into 0.3. The notation is chosen after that rounding: 999999999999999.9
    // becomes 1E+15, not sixteen plain digits. Exponents have at least two digits, as in 1E-05.
    // Among small values, 0.0001 is still written plainly and 0.00001 is not.
    const std::vector<Case> cases = {
        {0, u"0"},
        {-0.0, u"0"},
        {1, u"1"},
        {-7, u"-7"},
        {120, u"120"},
        {123456789012345, u"123456789012345"},
        {999999999999999, u"999999999999999"},
        {-999999999999999, u"-999999999999999"},
        {1e15, u"1E+15"},
        {-1e15, u"-1E+15"},
        {1234567890123456, u"1.23456789012346E+15"},
        {123456789012345678.0, u"1.23456789012346E+17"},
        {1e100, u"1E+100"},
        {1e300, u"1E+300"},
        {999999999999999.9, u"1E+15"},
        {0.1, u"0.1"},
        {0.1 + 0.2, u"0.3"},
        {1.0 / 3, u"0.333333333333333"},
        {-2.0 / 3, u"-0.666666666666667"},
        {2.5, u"2.5"},
        {-0.5, u"-0.5"},
        {123.456, u"123.456"},
        {1234567.891, u"1234567.891"},
        {12345678901234.56, u"12345678901234.6"},
        {0.0001, u"0.0001"},
        {0.00012345, u"0.00012345"},
        {0.00001, u"1E-05"},
        {1.5e-10, u"1.5E-10"},
        {-1.25e-7, u"-1.25E-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(numberText(c.value), c.text);
    }
    // NaN and the infinities have no decimal text, so they raise instead of yielding a word that
    // readNumber would take for 0.
    EXPECT_EQ(errorOf([] { numberText(kNaN); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { numberText(kInf); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { numberText(-kInf); }), ErrorKind::FloatingPoint);
}

TEST(RuntimeNumber, NumberTextOfIntegers) {
    EXPECT_EQ(numberText(int64_t{0}), u"0");
    EXPECT_EQ(numberText(int64_t{-5}), u"-5");
    // Integers are written with all their digits and no exponent. The 64-bit limits have 19
    // digits, so passing them through the double form would cut them to 15.
    EXPECT_EQ(numberText(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
    EXPECT_EQ(numberText(std::numeric_limits<int64_t>::max()), u"9223372036854775807");
    EXPECT_EQ(numberText(5), u"5"); // int
    EXPECT_EQ(numberText(int16_t{-32768}), u"-32768");
    EXPECT_EQ(numberText(uint8_t{255}), u"255");
    // 2147483648 does not fit an int, so the minimum is spelled as a subtraction.
    EXPECT_EQ(numberText(int32_t{-2147483647 - 1}), u"-2147483648");
    // This value lies above the int64_t range; converting it to int64_t on the way would print -1.
    EXPECT_EQ(numberText(std::numeric_limits<uint64_t>::max()), u"18446744073709551615");
    EXPECT_EQ(numberText(uint32_t{4000000000u}), u"4000000000");
}

TEST(RuntimeNumber, NumberTextReadsBack) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Whole numbers below 1E15.
        const int64_t whole =
            static_cast<int64_t>(rng() % 1'000'000'000'000'000ull) * ((rng() & 1) ? 1 : -1);
        // Below 1E15 a whole number has at most 15 digits and is exact in a double, so both the
        // integer text and the double text on the next line must read back without loss.
        ASSERT_EQ(readNumber(numberText(whole)), static_cast<double>(whole)) << whole;
        ASSERT_EQ(readNumber(numberText(static_cast<double>(whole))), static_cast<double>(whole));
        // Values of at most 15 significant digits.
        const double v =
            std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 80));
        // v can need up to 17 digits, so its text may stand for a slightly different double. The
        // test therefore asks that v15 writes the same text as v, not that v15 equals v.
        const double v15 = readNumber(numberText(v));
        ASSERT_EQ(numberText(v15), numberText(v)) << v;
    }
}

// ---------------------------------------------------------------------------
// formatNumber

TEST(RuntimeNumber, FormatNumber) {
    struct Case {
        double value;
        const char16_t* pattern;
        const char16_t* result;
    };
    // Digits fill the "0" places from the right, and other pattern characters are copied. Places
    // left over show 0, and surplus digits all go to the leftmost place: 123 in "0-0" puts 3 on
    // the right and 12 on the left, giving "12-3". The minus sign of the value goes ahead of the
    // whole pattern, so -5 in "10" is "-15". Rounding starts from the 15-digit decimal text, which
    // is why 123456789012345678 ends in 346000.
    const std::vector<Case> cases = {
        // The documented cases.
        {-123, u"00000", u"-00123"},
        {1234, u"00000", u"01234"},
        {123456, u"00000", u"123456"},
        {7, u"00", u"07"},
        {123, u"0-0", u"12-3"},
        {45, u"20", u"245"},
        {-5, u"10", u"-15"},
        {0, u"030", u"030"},
        {0, u"00", u"00"},
        {123, u"00", u"123"},
        {-5, u"00", u"-05"},
        {42, u"00000000", u"00000042"},
        // Digit places and copied characters.
        {1234, u"0-0-0", u"12-3-4"},
        {5, u"0-0-0", u"0-0-5"},
        {9, u"100", u"109"},
        {12, u"-00", u"-12"},
        {-12, u"-00", u"--12"},
        {45, u"#.0", u"#.45"},
        {3, u"a0b0c", u"a0b3c"},
        {-18, u"-18-9", u"--18-918"}, // no "0": the digits follow the pattern
        // A pattern without "0": the pattern, then the number's digits.
        {45, u"12", u"1245"},
        {-45, u"12", u"-1245"},
        {0, u"1", u"10"},
        {7, u"-", u"-7"},
        // The empty pattern: the decimal text.
        {45, u"", u"45"},
        {-7, u"", u"-7"},
        {2.5, u"", u"2.5"},
        {1e15, u"", u"1E+15"},
        // Non-whole values: halves away from zero.
        {2.5, u"0", u"3"},
        {0.5, u"0", u"1"},
        {1.5, u"0", u"2"},
        {-2.5, u"0", u"-3"},
        {2.4, u"00", u"02"},
        {0.4, u"00", u"00"},
        {-0.4, u"0", u"0"}, // rounds to zero: no minus sign
        {-0.5, u"0", u"-1"},
        {2.4999999999999996, u"0", u"3"}, // its decimal text is "2.5"
        // Large values: 15 significant digits, then zeros.
        {1e15, u"0", u"1000000000000000"},
        {123456789012345678.0, u"0", u"123456789012346000"},
        {-1e20, u"00000", u"-100000000000000000000"},
        {999999999999999, u"0", u"999999999999999"},
    };
    for (const auto& c : cases) {
        // std::to_string prints six decimals, so this label can differ from the value tested:
        // 2.4999999999999996 shows as 2.500000.
        SCOPED_TRACE(std::to_string(c.value) + " / " + toUtf8(c.pattern));
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.result);
        // Formatting a double and formatting its decimal text must agree, so both overloads are
        // held to the same result.
        EXPECT_EQ(formatNumber(numberText(c.value), c.pattern), c.result);
    }
    EXPECT_EQ(errorOf([] { formatNumber(kNaN, u"0"); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { formatNumber(kInf, u"00"); }), ErrorKind::FloatingPoint);
}

TEST(RuntimeNumber, FormatNumberOfValueText) {
    struct Case {
        const char16_t* valueText;
        const char16_t* pattern;
        const char16_t* result;
    };
    // Text values give the same numbers as readNumber before the pattern is applied: "abc" counts
    // as 0, "12-3" as 12, and the leading zeros of "0042" are lost. Bad text is thus formatted as
    // a zero and raises nothing.
    const std::vector<Case> cases = {
        {u"-123", u"00000", u"-00123"},
        {u"1E+15", u"0", u"1000000000000000"},
        {u"2.5", u"0", u"3"},
        {u"abc", u"000", u"000"},
        {u"", u"00", u"00"},
        {u"0042", u"0", u"42"},
        {u"12-3", u"0000", u"0012"},
        {u"7", u"", u"7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.valueText) + " / " + toUtf8(c.pattern));
        EXPECT_EQ(formatNumber(c.valueText, c.pattern), c.result);
    }
}

TEST(RuntimeNumber, FormatNumberWithZerosIsInvertible) {
    // A pattern of w zeros writes 0..10^w - 1 in exactly w digits, read back
    // by readNumber; the "00000" chunks of the character codes rely on it.
    std::mt19937 rng(7);
    for (int w = 1; w <= 9; ++w) {
        const Text pattern(static_cast<size_t>(w), u'0');
        // The first value that needs w + 1 digits. For w = 2 it is 100, which "00" would write as
        // three characters, so n has to stay below it.
        const int64_t limit = static_cast<int64_t>(std::pow(10, w));
        for (int i = 0; i < 2000; ++i) {
            const int64_t n =
                (i < 10) ? (i == 0 ? 0 : limit - i) : static_cast<int64_t>(rng() % limit);
            // Rounds 0 to 9 use 0 and then limit - 1 down to limit - 9, the edges of the range;
            // for w = 1 these are all ten digits. Later rounds are random.
            const Text written = formatNumber(static_cast<double>(n), pattern);
            // The fixed width is what lets chunks be written one after another with no separator
            // and cut apart again by position.
            ASSERT_EQ(written.size(), static_cast<size_t>(w)) << n;
            ASSERT_EQ(readNumber(written), static_cast<double>(n)) << n;
        }
    }
    // Every signed 16-bit code plus an offset that keeps it in five digits.
    for (int32_t code = -32768; code <= 32767; ++code) {
        // The offset maps -32768 to 7232, written "07232", and 32767 to 72767. Nothing in the
        // range is negative, so no minus sign can add a sixth character.
        const Text written = formatNumber(static_cast<double>(code + 40000), u"00000");
        ASSERT_EQ(written.size(), 5u);
        ASSERT_EQ(static_cast<int32_t>(readNumber(written)) - 40000, code);
    }
}

// ---------------------------------------------------------------------------
// Rounding and checked conversions

TEST(RuntimeNumber, Rounding) {
    struct Case {
        double value;
        double even;
        double away;
    };
    // The two functions part only at exact halves: 2.5 gives 2 to even and 3 away from zero. The
    // last rows rule out adding 0.5 and taking the floor. For 0.49999999999999994 that sum rounds
    // up to 1, and for 4503599627370497, already whole, it lands on the next even number.
    const std::vector<Case> cases = {
        {0, 0, 0},
        {0.5, 0, 1},
        {1.5, 2, 2},
        {2.5, 2, 3},
        {3.5, 4, 4},
        {4.5, 4, 5},
        {-0.5, 0, -1},
        {-1.5, -2, -2},
        {-2.5, -2, -3},
        {2.4999, 2, 2},
        {2.5000001, 3, 3},
        {0.49999999999999994, 0, 0},
        {-0.4, 0, 0},
        {4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundHalfEven(c.value), c.even);
        EXPECT_EQ(roundHalfAway(c.value), c.away);
        // -0.5 and -0.4 must round to a plain zero; EXPECT_EQ above cannot see the difference.
        EXPECT_FALSE(std::signbit(roundHalfEven(c.value)) && roundHalfEven(c.value) == 0);
    }
    // Rounding itself lets NaN and infinity through; the checked conversions below are where they
    // raise.
    EXPECT_TRUE(std::isnan(roundHalfEven(kNaN)));
    EXPECT_EQ(roundHalfEven(kInf), kInf);
}

// One input with its outcome for each target width, since the same value can fit one type and
// overflow another: 256 fails as a byte and passes as the other two.
struct ConversionCase {
    double value;
    Expect byte;
    Expect int16;
    Expect int32;
};

TEST(RuntimeNumber, CheckedConversions) {
    constexpr auto O = ErrorKind::Overflow;
    // The value is rounded half to even first and the range is tested on the result. So 255.49 is
    // a valid byte but 255.5 becomes 256 and overflows, while -32768.5 becomes -32768 and still
    // fits 16 bits. NaN and the infinities raise Overflow here, not the FloatingPoint that
    // numberText raises for them.
    const std::vector<ConversionCase> cases = {
        {0, 0, 0, 0},
        {2.5, 2, 2, 2},
        {3.5, 4, 4, 4},
        {-2.5, O, -2, -2},
        {0.5, 0, 0, 0},
        {1.5, 2, 2, 2},
        {-0.5, 0, 0, 0}, // byte -0.5 rounds to 0
        {-0.6, O, -1, -1},
        {-1, O, -1, -1},
        {255, 255, 255, 255},
        {255.49, 255, 255, 255},
        {255.5, O, 256, 256},
        {256, O, 256, 256},
        {254.5, 254, 254, 254},
        {32767, O, 32767, 32767},
        {32766.5, O, 32766, 32766},
        {32767.5, O, O, 32768},
        {-32768, O, -32768, -32768},
        {-32768.5, O, -32768, -32768},
        {-32769, O, O, -32769},
        {2147483647, O, O, 2147483647},
        {2147483647.4, O, O, 2147483647},
        {2147483647.5, O, O, O},
        {-2147483648.0, O, O, -2147483648.0},
        {-2147483648.5, O, O, -2147483648.0},
        {-2147483649.0, O, O, O},
        {1e300, O, O, O},
        {-1e300, O, O, O},
        {kNaN, O, O, O},
        {kInf, O, O, O},
        {-kInf, O, O, O},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Each width is checked on its own, so an expected overflow in one does not skip the
        // others.
        if (c.byte.value) {
            EXPECT_EQ(toByte(c.value), *c.byte.value);
        } else {
            EXPECT_EQ(errorOf([&] { toByte(c.value); }), c.byte.error);
        }
        if (c.int16.value) {
            EXPECT_EQ(toInt16(c.value), *c.int16.value);
        } else {
            EXPECT_EQ(errorOf([&] { toInt16(c.value); }), c.int16.error);
        }
        if (c.int32.value) {
            EXPECT_EQ(toInt32(c.value), *c.int32.value);
        } else {
            EXPECT_EQ(errorOf([&] { toInt32(c.value); }), c.int32.error);
        }
    }
}

TEST(RuntimeNumber, CheckedConversionsOfText) {
    EXPECT_EQ(toInt32(u"12"), 12);
    EXPECT_EQ(toInt32(Text(u" -7 ")), -7);
    // Text is read by the strict rules and then rounded like a double: "3.5" goes to the even 4,
    // and "2.5" below to 2.
    EXPECT_EQ(toInt16(u"3.5"), 4);
    EXPECT_EQ(toByte(u"2.5"), 2);
    // The &H width rule applies before the range test: the text reads as -1, which fits, where
    // 65535 would overflow.
    EXPECT_EQ(toInt16(u"&HFFFF"), -1);
    // Unlike readNumber, which gives 0, the conversions refuse an empty text.
    EXPECT_EQ(errorOf([] { toInt32(u""); }), ErrorKind::TypeMismatch);
    EXPECT_EQ(errorOf([] { toInt16(u" "); }), ErrorKind::TypeMismatch);
    EXPECT_EQ(errorOf([] { toInt32(u"abc"); }), ErrorKind::TypeMismatch);
    // 256 is a well-formed number, so the failure comes from the byte range and not from reading
    // the text.
    EXPECT_EQ(errorOf([] { toByte(u"256"); }), ErrorKind::Overflow);
    EXPECT_EQ(errorOf([] { toInt16(u"40000"); }), ErrorKind::Overflow);
}

// ---------------------------------------------------------------------------
// Checked integer arithmetic

TEST(RuntimeNumber, CheckedArithmetic) {
    // The limits are kept as int64_t so that a value one step outside the 32-bit range, such as
    // kMin32 - 1, can be formed without overflowing in the test itself.
    constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    constexpr auto O = ErrorKind::Overflow;

    struct Case {
        const char* name;
        // Holding the call in a function delays it until the loop runs it; called while the table
        // is built, a raising row would end the test. The int64_t result type lets byte, 16-bit
        // and 32-bit results share one table.
        std::function<int64_t()> f;
        // Kept as a double. The expected values fit 32 bits, which a double holds exactly, so the
        // cast back to int64_t loses nothing.
        Expect expect;
    };
    // Overflow is judged on the true result: 65536 * 32768 is one past the maximum, while 65536 *
    // -32768 is exactly the minimum and fits. Operands that overflow even int64_t must raise, not
    // wrap. Division truncates toward zero and the remainder takes the sign of the dividend, so -7
    // gives -3 and -1 for 2 and 3. In C++ both min / -1 and min % -1 are undefined for int32_t;
    // here the first raises Overflow and the second is 0. modNumber rounds both operands half to
    // even first, so a divisor of 0.4 counts as zero.
    const std::vector<Case> cases = {
        {"addInt32 max-1+1", [] { return addInt32(kMax32 - 1, 1); }, static_cast<double>(kMax32)},
        {"addInt32 max+1", [] { return addInt32(kMax32, 1); }, O},
        {"subInt32 min-1", [] { return subInt32(kMin32, 1); }, O},
        {"subInt32 0-min", [] { return subInt32(0, kMin32); }, O},
        {"subInt32 -1-max", [] { return subInt32(-1, kMax32); }, static_cast<double>(kMin32)},
        {"mulInt32 65536*32768", [] { return mulInt32(65536, 32768); }, O},
        {"mulInt32 65536*-32768", [] { return mulInt32(65536, -32768); },
         static_cast<double>(kMin32)},
        {"addInt32 int64 overflow", [] { return addInt32(kMax64, 1); }, O},
        {"subInt32 int64 overflow", [] { return subInt32(kMin64, 1); }, O},
        {"mulInt32 int64 overflow", [] { return mulInt32(kMax64, 2); }, O},
        {"addInt16 32766+1", [] { return addInt16(32766, 1); }, 32767},
        {"addInt16 32767+1", [] { return addInt16(32767, 1); }, O},
        {"subInt16 -32768-1", [] { return subInt16(-32768, 1); }, O},
        {"mulInt16 182*180", [] { return mulInt16(182, 180); }, 32760},
        {"mulInt16 182*181", [] { return mulInt16(182, 181); }, O},
        {"addByte 200+55", [] { return addByte(200, 55); }, 255},
        {"addByte 255+1", [] { return addByte(255, 1); }, O},
        {"subByte 0-1", [] { return subByte(0, 1); }, O},
        {"subByte 5-5", [] { return subByte(5, 5); }, 0},
        {"mulByte 15*17", [] { return mulByte(15, 17); }, 255},
        {"mulByte 16*16", [] { return mulByte(16, 16); }, O},
        {"checkedByte -1", [] { return checkedByte(-1); }, O},
        {"checkedByte 255", [] { return checkedByte(255); }, 255},
        {"checkedInt16 -32768", [] { return checkedInt16(-32768); }, -32768},
        {"checkedInt16 32768", [] { return checkedInt16(32768); }, O},
        {"checkedInt32 min", [] { return checkedInt32(kMin32); }, static_cast<double>(kMin32)},
        {"checkedInt32 min-1", [] { return checkedInt32(kMin32 - 1); }, O},
        {"divInt32 7/2", [] { return divInt32(7, 2); }, 3},
        {"divInt32 -7/2", [] { return divInt32(-7, 2); }, -3},
        {"divInt32 7/-2", [] { return divInt32(7, -2); }, -3},
        {"divInt32 7/0", [] { return divInt32(7, 0); }, ErrorKind::DivisionByZero},
        {"divInt32 min/-1", [] { return divInt32(static_cast<int32_t>(kMin32), -1); }, O},
        {"modInt32 7%3", [] { return modInt32(7, 3); }, 1},
        {"modInt32 -7%3", [] { return modInt32(-7, 3); }, -1},
        {"modInt32 7%-3", [] { return modInt32(7, -3); }, 1},
        {"modInt32 -7%-3", [] { return modInt32(-7, -3); }, -1},
        {"modInt32 min%-1", [] { return modInt32(static_cast<int32_t>(kMin32), -1); }, 0},
        {"modInt32 5%0", [] { return modInt32(5, 0); }, ErrorKind::DivisionByZero},
        {"modNumber 5.5 mod 2", [] { return modNumber(5.5, 2); }, 0}, // 6 mod 2
        {"modNumber 4.5 mod 3", [] { return modNumber(4.5, 3); }, 1}, // 4 mod 3
        {"modNumber 7 mod 2.5", [] { return modNumber(7, 2.5); }, 1}, // 7 mod 2
        {"modNumber -7 mod 4", [] { return modNumber(-7, 4); }, -3},
        {"modNumber 1 mod 0.4", [] { return modNumber(1, 0.4); }, ErrorKind::DivisionByZero},
        {"modNumber 3e9 mod 2", [] { return modNumber(3e9, 2); }, O},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expect.value) {
            EXPECT_EQ(c.f(), static_cast<int64_t>(*c.expect.value));
        } else {
            EXPECT_EQ(errorOf(c.f), c.expect.error);
        }
    }
}

TEST(RuntimeNumber, CounterSteppingPastItsRangeRaises) {
    // For i = max - 2 To max: the step after the last round raises Overflow.
    int rounds = 0;
    const auto run = [&] {
        // The condition holds for every int32_t, so only the exception from addInt32 ends this
        // loop. With a plain ++i the step past the maximum would be undefined behaviour.
        for (int32_t i = std::numeric_limits<int32_t>::max() - 2;
             i <= std::numeric_limits<int32_t>::max(); i = addInt32(i, 1)) {
            ++rounds;
        }
    };
    EXPECT_EQ(errorOf(run), ErrorKind::Overflow);
    // The rounds for max - 2, max - 1 and max are all done before the failing step, so the error
    // costs no round.
    EXPECT_EQ(rounds, 3);
}

// ---------------------------------------------------------------------------
// Floating point with the status test

TEST(RuntimeNumber, FloatingPoint) {
    // A finite argument is handed back unchanged, so the check can be wrapped around an
    // expression.
    EXPECT_EQ(checkFinite(1.5), 1.5);
    EXPECT_EQ(errorOf([] { checkFinite(kNaN); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { checkFinite(-kInf); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(divide(7, 2), 3.5);
    EXPECT_EQ(divide(-1, 4), -0.25);
    // Floating division by zero raises FloatingPoint, where divInt32 raises DivisionByZero;
    // handlers that look at the kind see two different errors.
    EXPECT_EQ(errorOf([] { divide(1, 0); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(errorOf([] { divide(0, 0); }), ErrorKind::FloatingPoint);
    // Both operands are finite, but the quotient 1E318 is beyond the largest double, about
    // 1.8E308. Testing the divisor for zero would not catch this; the result has to be tested.
    EXPECT_EQ(errorOf([] { divide(1e308, 1e-10); }), ErrorKind::FloatingPoint);
    EXPECT_EQ(intFloor(2.7), 2);
    // Rounds toward minus infinity, unlike divInt32, which truncates: -0.5 becomes -1, not 0.
    EXPECT_EQ(intFloor(-0.5), -1);
    EXPECT_EQ(intFloor(-2), -2);
    // std::floor keeps the sign of a negative zero, so plain zero here takes an extra step beyond
    // it.
    EXPECT_FALSE(std::signbit(intFloor(-0.0)));
    EXPECT_EQ(errorOf([] { intFloor(kNaN); }), ErrorKind::FloatingPoint);
}

} // namespace
} // namespace korimaru

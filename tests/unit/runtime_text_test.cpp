// Table-driven tests of the string semantics in runtime/Text.h.

#include "runtime/Text.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace korimaru {
namespace {

// The kind of the RuntimeError `f` raises, or nothing when it raises none.
template <class F> std::optional<ErrorKind> errorOf(F&& f) {
    // Only RuntimeError is caught. An exception of another type passes through and fails the
    // running test, so it cannot be mistaken for one of the kinds the tables expect.
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.kind();
    }
    // Reached when `f` returned normally. An empty optional equals no ErrorKind, so comparing the
    // result with InvalidArgument also fails when the expected error was not raised.
    return std::nullopt;
}

constexpr auto InvalidArgument = ErrorKind::InvalidArgument;

// ---------------------------------------------------------------------------

TEST(RuntimeText, Len) {
    EXPECT_EQ(len(u""), 0);
    EXPECT_EQ(len(u"abc"), 3);
    EXPECT_EQ(len(u"鍵コード"), 4);
    EXPECT_EQ(len(u"\U0001F600"), 2); // a surrogate pair is two characters
}

struct CutCase {
    const char16_t* text;
    int64_t count;
    const char16_t* left;
    const char16_t* right;
};

TEST(RuntimeText, LeftAndRight) {
    // The row with 1'000'000'000'000 checks that the count is limited to the text's length at full
    // 64-bit width: narrowed to 32 bits it would be 0xD4A51000, a negative int32_t.
    const std::vector<CutCase> cases = {
        {u"abcdef", 0, u"", u""},
        {u"abcdef", 1, u"a", u"f"},
        {u"abcdef", 3, u"abc", u"def"},
        {u"abcdef", 6, u"abcdef", u"abcdef"},
        {u"abcdef", 7, u"abcdef", u"abcdef"}, // past the end takes what there is
        {u"abcdef", 1'000'000'000'000, u"abcdef", u"abcdef"},
        {u"", 0, u"", u""},
        {u"", 5, u"", u""},
        {u"ｱｲｳ", 2, u"ｱｲ", u"ｲｳ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text) + " / " + std::to_string(c.count));
        EXPECT_EQ(left(c.text, c.count), c.left);
        EXPECT_EQ(right(c.text, c.count), c.right);
    }
}

TEST(RuntimeText, LeftAndRightNegativeCountRaises) {
    // INT64_MIN has no positive counterpart, so a check that negated the count first would
    // overflow; the count has to be compared with 0 as it is.
    for (int64_t count : {int64_t{-1}, int64_t{-100}, INT64_MIN}) {
        EXPECT_EQ(errorOf([&] { left(u"abc", count); }), InvalidArgument);
        EXPECT_EQ(errorOf([&] { right(u"abc", count); }), InvalidArgument);
        EXPECT_EQ(errorOf([&] { left(u"", count); }), InvalidArgument);
    }
}

// Positions count from 1, so start 2 with count 3 on "abcdef" takes units 2 to 4, "bcd". Because
// -2 selects the other overload, the rows for a negative length use -1.
struct MidCase {
    const char16_t* text;
    int64_t start;
    int64_t count;              // -2: the two-argument form (to the end)
    std::optional<Text> result; // nothing: raises InvalidArgument
};

TEST(RuntimeText, Mid) {
    // The row with INT64_MAX for both start and count guards the arithmetic: start + count would
    // overflow a signed 64-bit integer, so the end must be found without forming that sum. A start
    // beyond the text gives the empty text, while a start below 1 raises, in both forms.
    const std::vector<MidCase> cases = {
        {u"abcdef", 1, 3, u"abc"},
        {u"abcdef", 2, 3, u"bcd"},
        {u"abcdef", 4, 10, u"def"}, // fewer at the end
        {u"abcdef", 6, 1, u"f"},
        {u"abcdef", 7, 1, u""}, // start past the end
        {u"abcdef", 100, 0, u""},
        {u"abcdef", 3, 0, u""}, // length 0
        {u"", 1, 1, u""},
        {u"abcdef", 0, 1, std::nullopt}, // start below 1
        {u"abcdef", -5, 1, std::nullopt},
        {u"abcdef", 1, -1, std::nullopt}, // negative length
        {u"abcdef", 9, -1, std::nullopt}, // checked even past the end
        {u"abcdef", INT64_MAX, INT64_MAX, u""},
        {u"abcdef", 3, -2, u"cdef"},
        {u"abcdef", 7, -2, u""},
        {u"abcdef", 0, -2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text) + " / " + std::to_string(c.start) + " / " +
                     std::to_string(c.count));
        auto call = [&] {
            return c.count == -2 ? mid(c.text, c.start) : mid(c.text, c.start, c.count);
        };
        if (c.result) {
            EXPECT_EQ(call(), *c.result);
        } else {
            EXPECT_EQ(errorOf(call), InvalidArgument);
        }
    }
}

struct FindCase {
    const char16_t* haystack;
    const char16_t* needle;
    int64_t start;
    Compare mode;
    int64_t result; // -1: raises InvalidArgument
};

TEST(RuntimeText, Find) {
    // The position counts from the beginning of the haystack, not from `start`: searching "abcabc"
    // for "bc" from 3 gives 5. An empty needle matches at `start` itself, as far as one past the
    // last character, so for "abc" start 4 gives 4 and start 5 gives 0. In Folded mode positions
    // still refer to the text as passed in.
    const std::vector<FindCase> cases = {
        {u"abcabc", u"bc", 1, Compare::Binary, 2},
        {u"abcabc", u"bc", 2, Compare::Binary, 2},
        {u"abcabc", u"bc", 3, Compare::Binary, 5},
        {u"abcabc", u"bc", 6, Compare::Binary, 0},
        {u"abcabc", u"x", 1, Compare::Binary, 0},  // absent
        {u"abcabc", u"BC", 1, Compare::Binary, 0}, // binary: case counts
        {u"abc", u"abcd", 1, Compare::Binary, 0},
        {u"abc", u"", 1, Compare::Binary, 1}, // empty needle at start
        {u"abc", u"", 3, Compare::Binary, 3},
        {u"abc", u"", 4, Compare::Binary, 4},
        {u"abc", u"", 5, Compare::Binary, 0},
        {u"abc", u"c", 99, Compare::Binary, 0}, // start past the end
        {u"", u"a", 1, Compare::Binary, 0},
        {u"abc", u"a", 0, Compare::Binary, -1}, // start below 1
        {u"abc", u"a", -3, Compare::Binary, -1},
        {u"abc", u"", 0, Compare::Binary, -1},
        {u"１２3", u"1", 1, Compare::Binary, 0}, // full-width digit is no digit
        {u"\tA\r\nB", u"\r\n", 1, Compare::Binary, 3},
        // Text comparison: case and width of ASCII, and the ideographic space.
        {u"abcABC", u"BC", 1, Compare::Folded, 2},
        {u"abc\u3000def", u" ", 1, Compare::Folded, 4},
        {u"abc def", u"\u3000", 1, Compare::Folded, 4},
        {u"abc\u3000def", u" ", 1, Compare::Binary, 0},
        {u"ｘＹz", u"XYZ", 1, Compare::Folded, 1},
        {u"ｱｲｳ", u"アイウ", 1, Compare::Folded, 0}, // katakana width is not folded
        {u"abc", u"d", 1, Compare::Folded, 0},
        {u"abc", u"", 2, Compare::Folded, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.haystack) + " / " + toUtf8(c.needle) + " / " +
                     std::to_string(c.start));
        // 0 is an ordinary result here, meaning absent, so the split is at negative values;
        // testing for `c.result > 0` would send the absent rows to the error branch.
        if (c.result >= 0) {
            EXPECT_EQ(find(c.haystack, c.needle, c.start, c.mode), c.result);
        } else {
            EXPECT_EQ(errorOf([&] { find(c.haystack, c.needle, c.start, c.mode); }),
                      InvalidArgument);
        }
    }
    EXPECT_EQ(find(u"xyz", u"z"), 3); // default start 1, binary
}

TEST(RuntimeText, FindLastAndContains) {
    struct Case {
        const char16_t* haystack;
        const char16_t* needle;
        int64_t last;
        bool contained;
    };
    // The last match may overlap an earlier one: in "aaaa", "aa" occurs at 1, 2 and 3, and 3 is
    // returned. An empty needle is found one past the last character, at 4 in "abc" and at 1 in
    // the empty text.
    const std::vector<Case> cases = {
        {u"a|b|c", u"|", 4, true}, {u"abcabc", u"abc", 4, true}, {u"aaaa", u"aa", 3, true},
        {u"abc", u"x", 0, false},  {u"abc", u"", 4, true},       {u"", u"", 1, true},
        {u"", u"a", 0, false},     {u"abc", u"C", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.haystack) + " / " + toUtf8(c.needle));
        EXPECT_EQ(findLast(c.haystack, c.needle), c.last);
        // In each row `contained` is true exactly when `last` is not 0, so the two functions have
        // to agree on what counts as a match, the empty needle included.
        EXPECT_EQ(contains(c.haystack, c.needle), c.contained);
    }
}

TEST(RuntimeText, ReplaceAll) {
    struct Case {
        const char16_t* text;
        const char16_t* what;
        const char16_t* with;
        const char16_t* result;
    };
    // The scan resumes after each match in the original text. In "ababa" the first "aba" becomes X
    // and the scan goes on at "ba", so the second, overlapping "aba" is not seen and the result is
    // "Xba". The same rule keeps replacing "a" by "aa" from going on without end.
    const std::vector<Case> cases = {
        {u"abcabc", u"b", u"X", u"aXcaXc"},
        {u"aaa", u"aa", u"b", u"ba"}, // left to right, non-overlapping
        {u"aaaa", u"aa", u"b", u"bb"},
        {u"aaa", u"a", u"aa", u"aaaaaa"}, // replaced text is not rescanned
        {u"abab", u"ab", u"", u""},
        {u"xabx", u"ab", u"", u"xx"},
        {u"abc", u"", u"X", u"abc"}, // empty what: unchanged
        {u"", u"a", u"b", u""},
        {u"abc", u"abcd", u"X", u"abc"},
        {u"aBc", u"b", u"X", u"aBc"}, // exact comparison
        {u"\t一\r二", u"\r二", u"三", u"\t一三"},
        {u"ababa", u"aba", u"X", u"Xba"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text) + " / " + toUtf8(c.what) + " / " + toUtf8(c.with));
        EXPECT_EQ(replaceAll(c.text, c.what, c.with), c.result);
    }
    EXPECT_EQ(removeAll(u"1-2-3", u"-"), u"123");
    EXPECT_EQ(removeAll(u"aaa", u"aa"), u"a");
}

TEST(RuntimeText, Reversed) {
    // Reversing a surrogate pair swaps its halves and leaves text that is not valid UTF-16; the
    // units themselves are unchanged, so reversing again brings the original back.
    const std::vector<std::pair<Text, Text>> cases = {
        {u"", u""},       {u"a", u"a"},
        {u"abc", u"cba"}, {u"鍵コード", u"ドーコ鍵"},
        {u"12-", u"-21"}, {u"\xD83D\xDE00", u"\xDE00\xD83D"}, // code units, not code points
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(reversed(in), out);
    }
}

TEST(RuntimeText, Joined) {
    EXPECT_EQ(joined({}), u"");
    const std::array<TextView, 4> parts = {u"鍵", u"", u"コード", u"12"};
    EXPECT_EQ(joined(parts), u"鍵コード12");
    const std::vector<TextView> one = {u"\xD83D"};
    EXPECT_EQ(joined(one), u"\xD83D"); // a lone surrogate is kept as it is
}

TEST(RuntimeText, TrimBlanksOnly) {
    struct Case {
        const char16_t* text;
        const char16_t* both;
        const char16_t* leftTrimmed;
        const char16_t* rightTrimmed;
    };
    // Just U+0020 counts as a blank. Trimming stops at the first other character, so a blank
    // before a line break goes while the line break stays, and a text wrapped in tabs or
    // ideographic spaces comes back unchanged.
    const std::vector<Case> cases = {
        {u"  ab c  ", u"ab c", u"ab c  ", u"  ab c"},
        {u"abc", u"abc", u"abc", u"abc"},
        {u"", u"", u"", u""},
        {u"   ", u"", u"", u""},
        {u"\tabc\t", u"\tabc\t", u"\tabc\t", u"\tabc\t"}, // tabs stay
        {u"\u3000abc\u3000", u"\u3000abc\u3000", u"\u3000abc\u3000", u"\u3000abc\u3000"},
        {u" \r\nabc\r\n ", u"\r\nabc\r\n", u"\r\nabc\r\n ", u" \r\nabc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(trimBlanks(c.text), c.both);
        EXPECT_EQ(trimLeftBlanks(c.text), c.leftTrimmed);
        EXPECT_EQ(trimRightBlanks(c.text), c.rightTrimmed);
    }
}

TEST(RuntimeText, RepeatedAndBlanks) {
    EXPECT_EQ(repeated(3, u"x"), u"xxx");
    EXPECT_EQ(repeated(2, u"ab"), u"aa"); // first character only
    EXPECT_EQ(repeated(0, u"x"), u"");
    EXPECT_EQ(blanks(5), u"     ");
    EXPECT_EQ(blanks(0), u"");
    EXPECT_EQ(errorOf([] { repeated(-1, u"x"); }), InvalidArgument);
    // An empty text has no first character to repeat, so it raises, unlike a count of 0, which is
    // valid and gives the empty text.
    EXPECT_EQ(errorOf([] { repeated(1, u""); }), InvalidArgument);
    EXPECT_EQ(errorOf([] { blanks(-1); }), InvalidArgument);
}

TEST(RuntimeText, FixedWidth) {
    struct Case {
        const char16_t* text;
        int64_t width;
        const char16_t* result;
    };
    // Short texts are padded with blanks on the right and long ones lose their end, so the result
    // has exactly `width` characters; width 0 is valid.
    const std::vector<Case> cases = {
        {u"abc", 5, u"abc  "}, {u"abcdefg", 5, u"abcde"}, {u"abcde", 5, u"abcde"},
        {u"", 5, u"     "},    {u"abc", 0, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fixedWidth(c.text, c.width), c.result);
    }
    EXPECT_EQ(errorOf([] { fixedWidth(u"a", -1); }), InvalidArgument);
}

TEST(RuntimeText, CharCode) {
    struct Case {
        // A Text rather than a pointer, because one row holds a single U+0000: read through a
        // pointer to a terminated string it would look empty and raise.
        Text text;
        int32_t code;
    };
    // The code is the first unit read as a signed 16-bit number: units up to 0x7FFF keep their
    // value, higher ones have 0x10000 taken off. U+FF71 is 65393, and 65393 - 65536 = -143.
    const std::vector<Case> cases = {
        {u"A", 65},
        {u"ABC", 65}, // the first unit only
        {u"0", 48},
        {u" ", 32},
        {Text(1, u'\0'), 0},
        {u"\u7FFF", 32767},
        {u"\u8000", -32768},
        {u"\uFF71", -143}, // half-width katakana A
        {u"\uFFFF", -1},
        {u"鍵", 0x9375 - 0x10000},
        {u"\xD83D\xDE00", 0xD83D - 0x10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        EXPECT_EQ(charCode(c.text), c.code);
        EXPECT_EQ(charOf(c.code), c.text.substr(0, 1)); // the inverse
    }
    EXPECT_EQ(errorOf([] { charCode(u""); }), InvalidArgument);
}

TEST(RuntimeText, CharOf) {
    struct Case {
        int64_t code;
        std::optional<char16_t> unit; // nothing: raises InvalidArgument
    };
    // Both the signed and the unsigned reading of a unit are accepted, so the range runs from
    // -32768 to 65535 and two codes can name the same character: -1 and 65535 both give U+FFFF.
    // The codes just outside, -32769 and 65536, must raise rather than wrap.
    const std::vector<Case> cases = {
        {65, u'A'},
        {0, u'\0'},
        {-1, u'\uFFFF'},
        {-143, u'\uFF71'},
        {-32768, u'\u8000'},
        {32768, u'\u8000'},
        {65535, u'\uFFFF'},
        {65536, std::nullopt},
        {-32769, std::nullopt},
        {INT64_MIN, std::nullopt},
        {INT64_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        if (c.unit) {
            EXPECT_EQ(charOf(c.code), Text(1, *c.unit));
        } else {
            EXPECT_EQ(errorOf([&] { charOf(c.code); }), InvalidArgument);
        }
    }
    // Every code unit round-trips through its signed code.
    for (int32_t u = 0; u <= 0xFFFF; ++u) {
        // The loop counter is wider than the unit: a char16_t would wrap from 0xFFFF to 0 and the
        // loop would not end. Within this range the cast loses nothing.
        const Text t(1, static_cast<char16_t>(u));
        ASSERT_EQ(charOf(charCode(t)), t);
    }
}

TEST(RuntimeText, CharSlot) {
    const std::vector<std::pair<Text, Text>> cases = {
        {u"", u" "},    {u"a", u"a"},
        {u"abc", u"a"}, {u"-5", u"-"}, // a negative number keeps its minus sign
        {u" x", u" "},  {u"鍵コード", u"鍵"},
    };
    for (const auto& [in, out] : cases) {
        CharSlot slot;
        slot = in;
        EXPECT_EQ(slot.text(), out);
        EXPECT_EQ(CharSlot(in).text(), out);
        // Bound as a const Text&, the slot still shows exactly one character, even for the empty
        // input.
        const Text& asText = slot;
        EXPECT_EQ(asText.size(), 1u);
    }
    EXPECT_EQ(CharSlot().text(), u" "); // a fresh slot holds one blank
    CharSlot slot(u"z");
    EXPECT_EQ(slot.unit(), u'z');
}

TEST(RuntimeText, Utf8) {
    EXPECT_EQ(fromUtf8("abc"), u"abc");
    EXPECT_EQ(fromUtf8("鍵コード"), u"鍵コード");
    EXPECT_EQ(fromUtf8("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
    // Bad input does not raise: the faulty byte becomes U+FFFD and decoding resumes at the next
    // one, so the z survives. A faulty sequence of several bytes, as in the next three lines,
    // gives a single U+FFFD.
    EXPECT_EQ(fromUtf8("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(fromUtf8("a\xE3\x81"), u"a\uFFFD");   // truncated
    EXPECT_EQ(fromUtf8("\xC0\x80"), u"\uFFFD");     // overlong
    EXPECT_EQ(fromUtf8("\xED\xA0\x80"), u"\uFFFD"); // encoded surrogate
    EXPECT_EQ(toUtf8(u"鍵コード"), "鍵コード");
    EXPECT_EQ(toUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz"); // lone surrogate
    // These sit at the edges of the encoding lengths: U+07FF is the last character of two bytes
    // (DF BF) and U+0800 the first of three (E0 A0 80).
    EXPECT_EQ(toUtf8(u"\u00E9\u07FF\u0800"), "\xC3\xA9\xDF\xBF\xE0\xA0\x80");
}

} // namespace
} // namespace korimaru

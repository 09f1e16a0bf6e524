// The property test's generator makes what it promises (RandomTexts.h).

#include "property/RandomTexts.h"

#include <array>
#include <gtest/gtest.h>
#include <set>

namespace korimaru::testing {
namespace {

// Large enough for the counts below to have wide margins: 19 plain-text lengths share 4000 draws,
// about 210 each. The generators have fixed seeds, so a run repeats itself with the same standard
// library.
constexpr int kDraws = 4000;

bool inRange(char16_t c, char16_t lo, char16_t hi) {
    return c >= lo && c <= hi;
}

// Checks length, forbidden characters and line ends directly before asking acceptablePlain, so a
// mistake in that function alone cannot hide a bad text. A failed ASSERT ends the test, and the
// trace names the text.
TEST(RandomTexts, PlainTextsAreWhatTheEncryptCommandAccepts) {
    RandomTexts gen(1);
    std::set<std::size_t> lengths;
    for (int i = 0; i < kDraws; ++i) {
        const Text t = gen.plainText();
        SCOPED_TRACE("plain u\"" + escaped(t) + "\"");
        ASSERT_GE(t.size(), 7u);
        ASSERT_LE(t.size(), 25u);
        lengths.insert(t.size());
        for (std::size_t k = 0; k < t.size(); ++k) {
            ASSERT_NE(t[k], u'\t');
            ASSERT_NE(t[k], u'\b');
            if (t[k] == u'\r') {
                ASSERT_LT(k + 1, t.size()) << "a lone CR at the end";
                ASSERT_EQ(t[k + 1], u'\n') << "a lone CR";
                // Steps over the LF already checked, so the else branch meets only an LF without
                // its CR.
                ++k;
            } else {
                ASSERT_NE(t[k], u'\n') << "a lone LF";
            }
        }
        ASSERT_TRUE(RandomTexts::acceptablePlain(t));
    }
    // The size is held to 7-25 above, so 19 different values (25 - 7 + 1) mean that each length
    // occurred.
    EXPECT_EQ(lengths.size(), 19u) << "every length from 7 to 25 occurs";
}

// Sorts the characters back into classes by code alone. Phrases have no class of their own: their
// characters count under whichever range they fall in, and one outside all ranges fails the test.
TEST(RandomTexts, PlainTextsMixEveryClassOfCharacter) {
    RandomTexts gen(2);
    enum {
        Kanji,
        Hiragana,
        Katakana,
        Letter,
        Digit,
        Punctuation,
        FullWidth,
        Blank,
        LineEnd,
        Count
    };
    std::array<int, Count> seen{};
    int mixed = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Text t = gen.plainText();
        std::set<int> classes;
        for (char16_t c : t) {
            // The order of the tests matters: '!' to '~' also spans letters and digits, which must
            // be matched first to keep them out of Punctuation.
            int cls = -1;
            if (inRange(c, u'\u4E00', u'\u9FFF'))
                cls = Kanji;
            else if (inRange(c, u'\u3041', u'\u3096'))
                cls = Hiragana;
            else if (inRange(c, u'\u30A1', u'\u30FC'))
                cls = Katakana;
            else if (inRange(c, u'A', u'Z') || inRange(c, u'a', u'z'))
                cls = Letter;
            else if (inRange(c, u'0', u'9'))
                cls = Digit;
            else if (inRange(c, u'!', u'~') || inRange(c, u'\u3001', u'\u300D') || c == u'\u30FB')
                cls = Punctuation;
            else if (inRange(c, u'\uFF01', u'\uFF5E'))
                cls = FullWidth;
            else if (c == u' ' || c == u'\u3000')
                cls = Blank;
            else if (c == u'\r' || c == u'\n')
                cls = LineEnd;
            ASSERT_NE(cls, -1) << "unexpected character U+" << std::hex << int(c);
            ++seen[static_cast<std::size_t>(cls)];
            classes.insert(cls);
        }
        // seen counts characters over all texts, while classes holds the different classes of this
        // text only.
        mixed += classes.size() >= 3 ? 1 : 0;
    }
    for (int cls = 0; cls < Count; ++cls) {
        // CR and LF are counted one by one, so more than 100 for LineEnd means more than 50 line
        // ends.
        EXPECT_GT(seen[static_cast<std::size_t>(cls)], 100) << "class " << cls;
    }
    EXPECT_GT(mixed, kDraws * 3 / 4) << "most texts mix at least three classes";
}

// Besides the rules for a key, this checks that blanks, kanji and high codes turn up often enough
// to exercise the code that handles them.
TEST(RandomTexts, KeyCodesAreWhatTheEncryptCommandAccepts) {
    RandomTexts gen(3);
    std::set<std::size_t> lengths;
    int withBlank = 0, withKanji = 0, withNegativeCode = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Text key = gen.keyCode();
        SCOPED_TRACE("key u\"" + escaped(key) + "\"");
        ASSERT_GE(key.size(), 7u);
        ASSERT_LE(key.size(), 38u);
        lengths.insert(key.size());
        bool blank = false, kanji = false, negative = false;
        for (char16_t c : key) {
            ASSERT_TRUE(c >= 0x20 && c != 0x7F) << "a control character";
            blank |= c == u' ' || c == u'\u3000';
            kanji |= inRange(c, u'\u4E00', u'\u9FFF');
            // Codes from 0x8000 up are negative as signed 16-bit values: U+FF01 is -255.
            // Full-width forms and half-width katakana count here as well as the higher kanji.
            negative |= c >= 0x8000;
        }
        withBlank += blank;
        withKanji += kanji;
        withNegativeCode += negative;
        ASSERT_TRUE(RandomTexts::acceptableKey(key));
    }
    EXPECT_EQ(lengths.size(), 32u) << "every length from 7 to 38 occurs";
    // The counts are of keys, not characters. At one blank in ten draws, about half of even the
    // 7-character candidates hold one, well above the quarter asked for.
    EXPECT_GT(withBlank, kDraws / 4);
    EXPECT_GT(withKanji, kDraws / 4);
    EXPECT_GT(withNegativeCode, kDraws / 4);
}

TEST(RandomTexts, StrengthsAreOneToFour) {
    RandomTexts gen(4);
    // Five slots let the strength serve as the index; slot 0 stays unused.
    std::array<int, 5> seen{};
    for (int i = 0; i < kDraws; ++i) {
        const int s = gen.strength();
        ASSERT_GE(s, 1);
        ASSERT_LE(s, 4);
        ++seen[static_cast<std::size_t>(s)];
    }
    for (int s = 1; s <= 4; ++s) {
        // An even spread gives about 1000 of each strength; the limit is half of that, 500.
        EXPECT_GT(seen[static_cast<std::size_t>(s)], kDraws / 8) << "strength " << s;
    }
}

TEST(RandomTexts, OneSeedOneSequence) {
    RandomTexts a(caseSeed(77, 5)), b(caseSeed(77, 5)), c(caseSeed(77, 6));
    const RoundTripCase x = a.nextCase(), y = b.nextCase(), z = c.nextCase();
    EXPECT_EQ(x.plain, y.plain);
    EXPECT_EQ(x.key, y.key);
    EXPECT_EQ(x.strength, y.strength);
    // The strength is left out because it has only four values and may well agree by chance.
    EXPECT_FALSE(x.plain == z.plain && x.key == z.key);
}

// Pins the limits on both sides. The repetition rule looks at the text after packing, so the rows
// for it also depend on what the phrase dictionary does with them.
TEST(RandomTexts, AcceptanceRules) {
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"\r\n\r\n\r\n\r\n")); // line ends only
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"aaaaaaa"));          // one character
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"abcdefg\r"));        // a lone CR
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"abc\ndefg"));        // a lone LF
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"abc\tdefg"));        // a Tab
    EXPECT_FALSE(RandomTexts::acceptablePlain(u"aaaaaabcd"));        // 9: 6 equal > 4 + 1
    EXPECT_TRUE(RandomTexts::acceptablePlain(u"aaaaabcde"));         // 9: 5 equal
    EXPECT_TRUE(RandomTexts::acceptablePlain(u"aaaaaaab"));          // 8: no repetition rule
    EXPECT_TRUE(RandomTexts::acceptablePlain(u"漢字\r\nかなカナ"));
    // Eight characters, but only two different ones; "abcabcab" below has the three that are
    // needed.
    EXPECT_FALSE(RandomTexts::acceptableKey(u"abababab"));   // weak
    EXPECT_FALSE(RandomTexts::acceptableKey(u"  abcdef  ")); // trimmed: 6
    EXPECT_TRUE(RandomTexts::acceptableKey(u" abcdefg "));
    EXPECT_TRUE(RandomTexts::acceptableKey(u"abcabcab"));
    EXPECT_FALSE(RandomTexts::acceptableKey(u"abc\tdefg"));
}

TEST(RandomTexts, EscapedForm) {
    // The space and '~' are the first and last codes copied as they are, 0x20 and 0x7E.
    EXPECT_EQ(escaped(u"aZ9 ~"), "aZ9 ~");
    EXPECT_EQ(escaped(u"\\\"\r\n\t"), "\\\\\\\"\\r\\n\\t");
    EXPECT_EQ(escaped(u"漢\u3000ｱ"), "\\u6F22\\u3000\\uFF71");
}

} // namespace
} // namespace korimaru::testing

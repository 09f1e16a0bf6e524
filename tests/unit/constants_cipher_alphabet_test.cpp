// Validator of the generated alphabets (tools/constgen/CipherAlphabetGen.cpp):
// CipherAlphabet, the run markers and the compaction alphabet.

#include "cipher/generated/RunMarkers.h"
#include "codes/generated/CipherAlphabet.h"
#include "output/generated/CompactionAlphabet.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace korimaru;

namespace {

bool upper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool lower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// The range holds 94 characters; without its 52 letters and 10 digits, 32 marks remain. The space,
// 0x20, lies below the range and is not one of them.
bool asciiPunctuation(char16_t c) {
    return c >= 0x21 && c <= 0x7E && !upper(c) && !lower(c) && !digit(c);
}
bool halfwidth(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}
// These 56 characters, the five of halfwidthPunctuation and the two sound marks fill the 63 of
// halfwidth without overlap, so their counts can be added up.
bool halfwidthLetter(char16_t c) {
    return c >= 0xFF66 && c <= 0xFF9D;
}
bool halfwidthSoundMark(char16_t c) {
    return c == 0xFF9E || c == 0xFF9F;
}
bool halfwidthPunctuation(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF65;
}
bool heldDigitLetter(char16_t c) {
    return c >= u'a' && c <= u'j';
}

bool in(std::u16string_view set, char16_t c) {
    return set.find(c) != std::u16string_view::npos;
}

// The cast to int lets a count be compared directly with the plain int literals in the tests.
template <class Pred> int countIf(std::u16string_view s, Pred p) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), p));
}

// Sorting a copy puts equal characters side by side, so the argument may come in any order. An
// empty string counts as distinct.
bool distinct(std::u16string_view s) {
    Text t(s);
    std::sort(t.begin(), t.end());
    return std::adjacent_find(t.begin(), t.end()) == t.end();
}

} // namespace

TEST(ConstantsCipherAlphabet, Holds100DistinctCharacters) {
    ASSERT_EQ(CipherAlphabet.size(), 100u);
    EXPECT_EQ(CipherAlphabetSize, 100);
    // is_sorted accepts equal neighbours; only together with the next check is the order strictly
    // ascending.
    EXPECT_TRUE(std::is_sorted(CipherAlphabet.begin(), CipherAlphabet.end()));
    EXPECT_TRUE(distinct(CipherAlphabet));
}

TEST(ConstantsCipherAlphabet, HasItsMakeUpOfLettersPunctuationAndKatakana) {
    const auto a = CipherAlphabet;
    EXPECT_EQ(countIf(a, upper), 22);
    EXPECT_EQ(countIf(a, lower), 11);
    EXPECT_EQ(countIf(a, asciiPunctuation), 20);
    EXPECT_EQ(countIf(a, digit), 0);
    EXPECT_EQ(countIf(a, [](char16_t c) { return c == u' '; }), 0);
    EXPECT_EQ(countIf(a, halfwidthLetter), 41);
    EXPECT_EQ(countIf(a, halfwidthSoundMark), 2);
    EXPECT_EQ(countIf(a, halfwidthPunctuation), 4);
    // The kinds above add up to 22 + 11 + 20 + 41 + 2 + 4 = 100. Counting their union as well
    // makes a character outside all of them show as a total below 100.
    EXPECT_EQ(countIf(a,
                      [](char16_t c) {
                          return asciiPunctuation(c) || upper(c) || lower(c) || halfwidth(c);
                      }),
              100);
}

TEST(ConstantsCipherAlphabet, HoldsNoHeldDigitLetter) {
    // The letters a-j mark a held digit and must never be alphabet characters.
    EXPECT_EQ(countIf(CipherAlphabet, heldDigitLetter), 0);
}

TEST(ConstantsCipherAlphabet, IsSingleByteInCodePage932) {
    const Text a(CipherAlphabet);
    auto bytes = toCp932(a);
    ASSERT_TRUE(bytes.has_value());
    // A character takes at least one byte, so 100 bytes for 100 characters leave exactly one for
    // each.
    EXPECT_EQ(bytes->size(), 100u);
    EXPECT_EQ(fromCp932(*bytes), a);
}

TEST(ConstantsRunMarkers, HaveTheirSizesAndCharacterKinds) {
    ASSERT_EQ(RunMarkersA.size(), 10u);
    EXPECT_EQ(countIf(RunMarkersA, halfwidth), 10);
    ASSERT_EQ(RunMarkersB.size(), 10u);
    // The two kinds do not overlap, so 6 + 4 accounts for all ten characters of this set.
    EXPECT_EQ(countIf(RunMarkersB, halfwidth), 6);
    EXPECT_EQ(countIf(RunMarkersB, asciiPunctuation), 4);
    ASSERT_EQ(RunMarkersC.size(), 7u);
    EXPECT_EQ(countIf(RunMarkersC, asciiPunctuation), 7);
}

TEST(ConstantsRunMarkers, AreDistinctAndOutsideCipherAlphabet) {
    // The three sets are joined before the check, so a character shared by two sets fails just as
    // one repeated within a set does.
    const Text all = Text(RunMarkersA) + Text(RunMarkersB) + Text(RunMarkersC);
    EXPECT_TRUE(distinct(all));
    for (char16_t c : all) {
        EXPECT_FALSE(in(CipherAlphabet, c)) << std::hex << unsigned(c);
        EXPECT_FALSE(heldDigitLetter(c));
        EXPECT_FALSE(digit(c));
        EXPECT_NE(c, u' ');
        EXPECT_NE(c, u'\u3000');
    }
    auto bytes = toCp932(all);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), all.size());
    EXPECT_EQ(fromCp932(*bytes), all);
}

TEST(ConstantsRunMarkers, FillWhatCipherAlphabetLeavesOfItsBlocks) {
    // CipherAlphabet takes 47 of the 63 half-width characters and 20 of the 32 ASCII
    // punctuation marks; the 16 and 11 the markers need are exactly what is left, but
    // for one punctuation mark: the compaction alphabet's bracket.
    const Text markers = Text(RunMarkersA) + Text(RunMarkersB) + Text(RunMarkersC);
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
        // Comparing the two memberships for inequality is an exclusive or: it fails both for a
        // character in neither set and for one in both.
        EXPECT_NE(in(CipherAlphabet, c), in(markers, c)) << std::hex << unsigned(c);
    }
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        if (asciiPunctuation(c)) {
            // Each bool adds 0 or 1, so a sum of 1 means exactly one owner: 20 + 11 + 1 = 32
            // marks.
            const int homes = in(CipherAlphabet, c) + in(markers, c) + (c == CompactionBracket);
            EXPECT_EQ(homes, 1) << char(c);
        }
    }
}

TEST(ConstantsCompactionAlphabet, IsCipherAlphabetAndFourMoreCharacters) {
    ASSERT_EQ(CompactionAlphabet.size(), 104u);
    EXPECT_EQ(CompactionAlphabetSize, 104);
    EXPECT_TRUE(std::is_sorted(CompactionAlphabet.begin(), CompactionAlphabet.end()));
    EXPECT_TRUE(distinct(CompactionAlphabet));
    for (char16_t c : CipherAlphabet) {
        EXPECT_TRUE(in(CompactionAlphabet, c)) << std::hex << unsigned(c);
    }
    // One ASCII digit, one ASCII bracket and two half-width katakana, none in CipherAlphabet.
    EXPECT_TRUE(digit(CompactionDigit));
    EXPECT_TRUE(in(u"()[]{}<>", CompactionBracket));
    ASSERT_EQ(CompactionKatakana.size(), 2u);
    // The braces make a string of these two characters; parentheses would read the first as a
    // repeat count, as in Text(1, c).
    Text extras{CompactionDigit, CompactionBracket};
    extras += CompactionKatakana;
    for (char16_t c : extras) {
        EXPECT_TRUE(in(CompactionAlphabet, c)) << std::hex << unsigned(c);
        EXPECT_FALSE(in(CipherAlphabet, c)) << std::hex << unsigned(c);
    }
    for (char16_t c : CompactionKatakana) {
        EXPECT_TRUE(halfwidthLetter(c)) << std::hex << unsigned(c);
    }
    // This closes the proof of the make-up: 100 distinct characters of CipherAlphabet and four
    // distinct ones outside it are all present, and with 104 in total there is no room for
    // another.
    EXPECT_TRUE(distinct(extras));
    // The candidate stage's count: 55 printable ASCII characters (one a digit) and 49
    // half-width katakana.
    EXPECT_EQ(countIf(CompactionAlphabet, [](char16_t c) { return c >= 0x21 && c <= 0x7E; }), 55);
    EXPECT_EQ(countIf(CompactionAlphabet, digit), 1);
    // The 47 half-width characters of CipherAlphabet and the two extra katakana.
    EXPECT_EQ(countIf(CompactionAlphabet, halfwidth), 49);
}

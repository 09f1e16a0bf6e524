// Validator of the output compaction's table and of the expiry header's digit
// permutation (tools/constgen/CompactionTableGen.cpp, DigitPermutationGen.cpp),
// against the committed data and independently of the generators.

#include "codes/generated/CipherAlphabet.h"
#include "output/generated/CompactionAlphabet.h"
#include "output/generated/CompactionTable.h"
#include "output/generated/DigitPermutation.h"
#include "output/generated/MarkerKanji.h"
#include "platform/Cp932.h"
#include "tables/generated/CodeCharSet.h"
#include "tables/generated/DataText1.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace korimaru {
namespace {

bool in(std::u16string_view set, char16_t c) {
    return set.find(c) != std::u16string_view::npos;
}

TEST(ConstantsCompactionTable, CodesAreDistinctPairsOfTwoDifferentAlphabetCharacters) {
    ASSERT_EQ(CompactionTable.size(), 2796u);
    EXPECT_EQ(CompactionTableSize, 2796);
    std::set<std::u16string_view> codes;
    for (const CompactionPair& p : CompactionTable) {
        ASSERT_EQ(p.code.size(), 2u);
        EXPECT_NE(p.code[0], p.code[1]) << toUtf8(Text(p.code));
        EXPECT_TRUE(in(CompactionAlphabet, p.code[0]) && in(CompactionAlphabet, p.code[1]))
            << toUtf8(Text(p.code));
        EXPECT_TRUE(codes.insert(p.code).second) << toUtf8(Text(p.code));
    }
}

// Every CipherAlphabet character and the digit begin and end codes; the
// bracket and the two extra katakana only end them.
TEST(ConstantsCompactionTable, WhichCharactersBeginAndEndCodes) {
    std::set<char16_t> begins;
    std::set<char16_t> ends;
    for (const CompactionPair& p : CompactionTable) {
        begins.insert(p.code[0]);
        ends.insert(p.code[1]);
    }
    ASSERT_EQ(CompactionAlphabet.size(), 104u);
    for (char16_t c : CipherAlphabet) {
        EXPECT_TRUE(begins.count(c) && ends.count(c)) << toUtf8(Text(1, c));
    }
    EXPECT_TRUE(begins.count(CompactionDigit) && ends.count(CompactionDigit));
    EXPECT_TRUE(CompactionDigit >= u'0' && CompactionDigit <= u'9');
    ASSERT_EQ(CompactionKatakana.size(), 2u);
    for (char16_t c : {CompactionBracket, CompactionKatakana[0], CompactionKatakana[1]}) {
        EXPECT_FALSE(begins.count(c)) << toUtf8(Text(1, c));
        EXPECT_TRUE(ends.count(c)) << toUtf8(Text(1, c));
        EXPECT_FALSE(in(CipherAlphabet, c));
    }
    EXPECT_EQ(ends.size(), 104u);
    EXPECT_EQ(begins.size(), 101u);
}

// Results: distinct, outside CompactionAlphabet, characters of CodeCharSet
// that code page 932 writes in two bytes; never a blank, U+3000 or a control
// character.
TEST(ConstantsCompactionTable, ResultsAreDistinctDoubleByteCodeCharacters) {
    std::set<char16_t> results;
    Text all;
    for (const CompactionPair& p : CompactionTable) {
        ASSERT_EQ(p.result.size(), 1u);
        const char16_t r = p.result[0];
        EXPECT_TRUE(results.insert(r).second) << toUtf8(Text(1, r));
        EXPECT_FALSE(in(CompactionAlphabet, r));
        EXPECT_TRUE(in(CodeCharSet, r)) << toUtf8(Text(1, r));
        EXPECT_TRUE(r != u' ' && r != u'\u3000' && r >= 0x20 && (r < 0x7F || r >= 0xA0));
        all += r;
    }
    const auto bytes = toCp932(all);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), 2 * all.size());
    EXPECT_EQ(fromCp932(*bytes), all);
}

// Mostly kanji, with kana, full-width ASCII forms, Greek, Cyrillic and other
// symbols among them; some of DataText1's kanji and some marker kanji too.
TEST(ConstantsCompactionTable, ResultsAreMostlyKanjiWithTheOtherKindsAmongThem) {
    std::map<std::string, int> kinds;
    std::set<char16_t> results;
    for (const CompactionPair& p : CompactionTable) {
        const char16_t r = p.result[0];
        results.insert(r);
        const char* kind = (r >= 0x4E00 && r <= 0x9FFF) || (r >= 0xF900 && r <= 0xFAFF) ? "kanji"
                           : r >= 0x3041 && r <= 0x309F                                 ? "hiragana"
                           : r >= 0x30A1 && r <= 0x30FE && r != 0x30FB                  ? "katakana"
                           : r >= 0xFF01 && r <= 0xFF5E ? "full-width"
                           : r >= 0x0391 && r <= 0x03C9 ? "Greek"
                           : r >= 0x0400 && r <= 0x04FF ? "Cyrillic"
                                                        : "symbol";
        ++kinds[kind];
    }
    EXPECT_GT(kinds["kanji"], 2796 * 3 / 4);
    for (const char* kind : {"hiragana", "katakana", "full-width", "Greek", "Cyrillic", "symbol"}) {
        EXPECT_GT(kinds[kind], 0) << kind;
    }
    auto someAreResults = [&](std::u16string_view text) {
        return std::any_of(text.begin(), text.end(), [&](char16_t c) { return results.count(c); });
    };
    EXPECT_TRUE(someAreResults(DataText1));
    EXPECT_TRUE(someAreResults(MarkerKanjiA) || someAreResults(MarkerKanjiB) ||
                someAreResults(MarkerKanjiC));
}

// The second character of a code begins other codes, earlier in the table
// about as often as later: the order decides between overlapping codes.
TEST(ConstantsCompactionTable, OverlappingCodesStandEarlierAsOftenAsLater) {
    std::map<char16_t, std::vector<size_t>> beginning;
    for (size_t k = 0; k < CompactionTable.size(); ++k) {
        beginning[CompactionTable[k].code[0]].push_back(k);
    }
    size_t earlier = 0;
    size_t later = 0;
    size_t followed = 0;
    for (size_t k = 0; k < CompactionTable.size(); ++k) {
        const auto it = beginning.find(CompactionTable[k].code[1]);
        if (it == beginning.end()) {
            continue;
        }
        ++followed;
        for (size_t j : it->second) {
            (j < k ? earlier : later) += 1;
        }
    }
    EXPECT_GT(followed, 2796u * 9 / 10); // as a rule
    const double share = static_cast<double>(earlier) / static_cast<double>(earlier + later);
    EXPECT_GT(share, 0.45);
    EXPECT_LT(share, 0.55);
}

TEST(ConstantsDigitPermutation, PermutesTheTenDigitsAndMovesEveryOne) {
    ASSERT_EQ(DigitPermutation.size(), 10u);
    Text sorted(DigitPermutation);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, u"0123456789");
    for (size_t d = 0; d < 10; ++d) {
        EXPECT_NE(DigitPermutation[d], static_cast<char16_t>(u'0' + d)) << d;
    }
}

} // namespace
} // namespace korimaru

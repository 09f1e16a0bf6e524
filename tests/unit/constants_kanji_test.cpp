// Validator of the generated kanji texts (tools/constgen/KanjiTextGen.cpp):
// frmData.Text1 (DataText1 here) and the marker strings
// MarkerKanjiA-MarkerKanjiC.

#include "output/generated/MarkerKanji.h"
#include "platform/Cp932.h"
#include "tables/generated/CodeCharSet.h"
#include "tables/generated/DataText1.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace korimaru;

namespace {

// Compatibility ideographs from 0xF900 and the repetition mark 々 (U+3005) fall outside this range
// and would fail the tests.
bool kanji(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

bool distinct(std::u16string_view s) {
    Text t(s);
    std::sort(t.begin(), t.end());
    return std::adjacent_find(t.begin(), t.end()) == t.end();
}

// Every character a double-byte character with an exact round trip through code page 932.
void expectDoubleByteCp932(std::u16string_view s) {
    // ASSERT_TRUE in this helper returns from the helper only; the calling test goes on after a
    // failure.
    const Text t(s);
    auto bytes = toCp932(t);
    ASSERT_TRUE(bytes.has_value());
    // Code page 932 spends at most two bytes on a character, so the doubled total leaves no
    // single-byte one: 160 kanji must give 320 bytes.
    EXPECT_EQ(bytes->size(), 2 * t.size());
    EXPECT_EQ(fromCp932(*bytes), t);
}

} // namespace

TEST(ConstantsDataText1, Holds160DistinctKanji) {
    ASSERT_EQ(DataText1.size(), 160u);
    EXPECT_EQ(DataText1Size, 160);
    EXPECT_TRUE(distinct(DataText1));
    for (char16_t c : DataText1) {
        EXPECT_TRUE(kanji(c)) << std::hex << unsigned(c);
    }
    expectDoubleByteCp932(DataText1);
}

TEST(ConstantsMarkerKanji, AreThreeStringsOf20Kanji) {
    for (auto m : {MarkerKanjiA, MarkerKanjiB, MarkerKanjiC}) {
        ASSERT_EQ(m.size(), 20u);
        for (char16_t c : m) {
            EXPECT_TRUE(kanji(c)) << std::hex << unsigned(c);
        }
        // The size is asserted first, so 20 kanji mean 40 bytes here.
        expectDoubleByteCp932(m);
    }
}

TEST(ConstantsMarkerKanji, AllSixtyAreDistinctAndNoneIsInDataText1) {
    // Joining the three strings also catches a kanji shared between two of them.
    const Text all = Text(MarkerKanjiA) + Text(MarkerKanjiB) + Text(MarkerKanjiC);
    EXPECT_TRUE(distinct(all));
    for (char16_t c : all) {
        EXPECT_EQ(DataText1.find(c), std::u16string_view::npos) << std::hex << unsigned(c);
    }
}

TEST(ConstantsMarkerKanji, TheKanjiTextsBelongToCodeCharSet) {
    const Text all = Text(DataText1) + Text(MarkerKanjiA) + Text(MarkerKanjiB) + Text(MarkerKanjiC);
    for (char16_t c : all) {
        // binary_search needs CodeCharSet in ascending order; if it were unsorted, a character
        // that is present could be reported as absent.
        EXPECT_TRUE(std::binary_search(CodeCharSet.begin(), CodeCharSet.end(), c))
            << std::hex << unsigned(c);
    }
}

// The 999 substitution tables: the generated data (substitution/generated/
// SubstTables.h) against every rule the tables keep, checked here apart from
// the generator, and the one mapper that applies them:
//   - each table is a permutation of CipherAlphabet and its inverse is exact;
//   - none is the identity or its own inverse, none leaves more than 5
//     characters in place;
//   - no two are equal or inverse to each other, but table 959 is table 542;
//   - none follows from another, another's inverse or CipherAlphabet's order
//     by a shift, rotation, reversal or other affine map of places or images;
//   - the tables 850-913 send ASCII characters to katakana; among 850-870 and
//     871-913 some table moves every character and some leaves a few in place;
//   - the mapper maps alphabet characters only, keeps every other code unit in
//     its place, pumps once per character and is undone by the inverse.

#include "codes/generated/CipherAlphabet.h"
#include "runtime/Check.h"
#include "substitution/SubstitutionTables.h"
#include "substitution/generated/SubstTables.h"
#include "support/FakeUi.h"

#include <array>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::FakeUi;

constexpr int kTables = 999;
constexpr int kSize = 100;

using Places = std::vector<int>; // place in the alphabet -> place of its image

int placeIn(char16_t c) {
    const auto at = SubstAlphabet.find(c);
    return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

Places placesOf(std::u16string_view images) {
    Places p;
    for (char16_t c : images) {
        p.push_back(placeIn(c));
    }
    return p;
}

const std::vector<Places>& forwardTables() {
    static const std::vector<Places> tables = [] {
        std::vector<Places> t;
        for (std::u16string_view images : SubstForwardImages) {
            t.push_back(placesOf(images));
        }
        return t;
    }();
    return tables;
}

const std::vector<Places>& inverseTables() {
    static const std::vector<Places> tables = [] {
        std::vector<Places> t;
        for (std::u16string_view images : SubstInverseImages) {
            t.push_back(placesOf(images));
        }
        return t;
    }();
    return tables;
}

bool isPermutation(const Places& p) {
    if (p.size() != kSize) {
        return false;
    }
    std::vector<bool> seen(kSize, false);
    for (int v : p) {
        if (v < 0 || v >= kSize || seen[static_cast<size_t>(v)]) {
            return false;
        }
        seen[static_cast<size_t>(v)] = true;
    }
    return true;
}

int fixedPoints(const Places& p) {
    int n = 0;
    for (int i = 0; i < kSize; ++i) {
        n += p[static_cast<size_t>(i)] == i;
    }
    return n;
}

Places composed(const Places& outer, const Places& inner) {
    Places r(kSize);
    for (int i = 0; i < kSize; ++i) {
        r[static_cast<size_t>(i)] = outer[static_cast<size_t>(inner[static_cast<size_t>(i)])];
    }
    return r;
}

Places identity() {
    Places p(kSize);
    std::iota(p.begin(), p.end(), 0);
    return p;
}

// q[k] = p[(a·k + b) mod 100] or q[k] = (a·p[k] + b) mod 100 for all k, for
// some a prime to 100 and some b. For each a, q[0] settles b: the place where
// p holds q[0], or q[0] - a·p[0].
bool affinelyRelated(const Places& p, const Places& q) {
    Places where(kSize);
    for (int i = 0; i < kSize; ++i) {
        where[static_cast<size_t>(p[static_cast<size_t>(i)])] = i;
    }
    for (int a = 1; a < kSize; ++a) {
        if (std::gcd(a, kSize) != 1) {
            continue;
        }
        const int bPlaces = where[static_cast<size_t>(q[0])];
        const int bImages = ((q[0] - a * p[0]) % kSize + kSize) % kSize;
        bool places = true;
        bool images = true;
        for (int k = 1; k < kSize && (places || images); ++k) {
            const auto uk = static_cast<size_t>(k);
            places = places && q[uk] == p[static_cast<size_t>((a * k + bPlaces) % kSize)];
            images = images && q[uk] == (a * p[uk] + bImages) % kSize;
        }
        if (places || images) {
            return true;
        }
    }
    return false;
}

TEST(SubstitutionTables, AlphabetIsCipherAlphabet) {
    EXPECT_EQ(SubstAlphabet, CipherAlphabet);
    EXPECT_EQ(SubstTableCount, kTables);
    EXPECT_EQ(SubstForwardImages.size(), static_cast<size_t>(kTables));
    EXPECT_EQ(SubstInverseImages.size(), static_cast<size_t>(kTables));
}

TEST(SubstitutionTables, EachIsAPermutationWithItsExactInverse) {
    const Places id = identity();
    for (int k = 0; k < kTables; ++k) {
        const Places& f = forwardTables()[static_cast<size_t>(k)];
        const Places& g = inverseTables()[static_cast<size_t>(k)];
        ASSERT_TRUE(isPermutation(f)) << "table " << k + 1;
        ASSERT_TRUE(isPermutation(g)) << "inverse of table " << k + 1;
        EXPECT_EQ(composed(g, f), id) << "table " << k + 1;
        EXPECT_EQ(composed(f, g), id) << "table " << k + 1;
    }
}

TEST(SubstitutionTables, NoneIsTheIdentityOrItsOwnInverseOrNearlyFixed) {
    const Places id = identity();
    for (int k = 0; k < kTables; ++k) {
        const Places& f = forwardTables()[static_cast<size_t>(k)];
        EXPECT_NE(f, id) << "table " << k + 1;
        EXPECT_NE(composed(f, f), id) << "table " << k + 1 << " is its own inverse";
        EXPECT_LE(fixedPoints(f), 5) << "table " << k + 1;
    }
}

TEST(SubstitutionTables, Table959IsTable542AndNoOtherTwoAgree) {
    EXPECT_EQ(SubstForwardImages[958], SubstForwardImages[541]);
    EXPECT_EQ(SubstInverseImages[958], SubstInverseImages[541]);
    for (int j = 0; j < kTables; ++j) {
        for (int k = j + 1; k < kTables; ++k) {
            if (j == 541 && k == 958) {
                continue;
            }
            const auto uj = static_cast<size_t>(j);
            const auto uk = static_cast<size_t>(k);
            ASSERT_NE(forwardTables()[uj], forwardTables()[uk]) << j + 1 << " " << k + 1;
            ASSERT_NE(forwardTables()[uj], inverseTables()[uk]) << j + 1 << " " << k + 1;
        }
    }
}

TEST(SubstitutionTables, NoneFollowsFromAnotherByAShiftRotationOrReversal) {
    const Places id = identity();
    for (int k = 0; k < kTables; ++k) {
        const auto uk = static_cast<size_t>(k);
        ASSERT_FALSE(affinelyRelated(id, forwardTables()[uk])) << "table " << k + 1;
        for (int j = 0; j < k; ++j) {
            if (j == 541 && k == 958) {
                continue;
            }
            const auto uj = static_cast<size_t>(j);
            ASSERT_FALSE(affinelyRelated(forwardTables()[uj], forwardTables()[uk]))
                << "table " << k + 1 << " follows from table " << j + 1;
            ASSERT_FALSE(affinelyRelated(inverseTables()[uj], forwardTables()[uk]))
                << "table " << k + 1 << " follows from the inverse of table " << j + 1;
        }
    }
}

TEST(SubstitutionTables, TheTables850To913MixTheTwoHalves) {
    const int kana = static_cast<int>(placeIn(u'｡'));
    ASSERT_EQ(kana, 53);
    for (const auto& [first, last] : {std::pair{850, 870}, std::pair{871, 913}}) {
        bool derangement = false;
        bool fewFixed = false;
        for (int k = first; k <= last; ++k) {
            const Places& f = forwardTables()[static_cast<size_t>(k - 1)];
            int asciiToKana = 0;
            int kanaToAscii = 0;
            for (int i = 0; i < kSize; ++i) {
                const int image = f[static_cast<size_t>(i)];
                asciiToKana += i < kana && image >= kana;
                kanaToAscii += i >= kana && image < kana;
            }
            EXPECT_GT(asciiToKana, 0) << "table " << k;
            EXPECT_EQ(asciiToKana, kanaToAscii) << "table " << k;
            derangement = derangement || fixedPoints(f) == 0;
            fewFixed = fewFixed || fixedPoints(f) > 0;
        }
        EXPECT_TRUE(derangement) << first << "-" << last;
        EXPECT_TRUE(fewFixed) << first << "-" << last;
    }
}

// Every code unit a table must leave alone, in its place: digits, blanks and
// control characters, NUL, kanji, hiragana, full-width forms of alphabet
// characters, letters of the other case, surrogates (a pair and lone halves).
const Text kOutsiders = Text(u"0123456789 \t\r\n\b") + u'\0' +
                        u"漢字ひらがなＡＢアabcdefghij\U0001F600"
                        u"\xD800"
                        u"a"
                        u"\xDFFF"
                        u"\u3000\uFFFF";

TEST(SubstitutionMapper, EveryTableIsUndoneByItsInverseAndLeavesOutsidersInPlace) {
    Text alphabet(SubstAlphabet);
    for (char16_t c : kOutsiders) {
        ASSERT_LT(placeIn(c), 0) << "test data: " << int(c);
    }
    const Text mixed = alphabet + kOutsiders + reversed(alphabet);
    FakeUi ui;
    for (int32_t k = FirstSubstTable; k <= LastSubstTable; ++k) {
        const Text forward = SubstForward(ui, k, mixed);
        ASSERT_EQ(forward.size(), mixed.size());
        for (size_t i = 0; i < mixed.size(); ++i) {
            if (placeIn(mixed[i]) < 0) {
                ASSERT_EQ(forward[i], mixed[i]) << "table " << k << " position " << i;
            } else {
                ASSERT_EQ(forward[i], SubstForwardImages[static_cast<size_t>(k - 1)]
                                                        [static_cast<size_t>(placeIn(mixed[i]))])
                    << "table " << k << " position " << i;
            }
        }
        ASSERT_EQ(SubstInverse(ui, k, forward), mixed) << "table " << k;
        ASSERT_EQ(SubstForward(ui, k, SubstInverse(ui, k, mixed)), mixed) << "table " << k;
    }
}

TEST(SubstitutionMapper, PumpsOncePerCharacter) {
    // The mapper takes no session: no stop can shorten what it gives.
    FakeUi ui;
    EXPECT_EQ(SubstForward(ui, 1, u""), u"");
    EXPECT_EQ(SubstInverse(ui, 999, u""), u"");
    EXPECT_EQ(ui.pumpCount(), 0u);

    const Text text = Text(SubstAlphabet.substr(0, 10));
    const Text mapped = SubstForward(ui, 7, text);
    EXPECT_EQ(ui.pumpCount(), 10u);
    EXPECT_EQ(mapped.size(), text.size());
    EXPECT_EQ(SubstInverse(ui, 7, mapped), text);
    EXPECT_EQ(ui.pumpCount(), 20u);
}

TEST(SubstitutionMapper, ANumberOutsideTheTablesIsAnInternalFault) {
    FakeUi ui;
    for (int32_t k : {0, -1, 1000}) {
        EXPECT_THROW(SubstForward(ui, k, u"abc"), InternalFault) << k;
        EXPECT_THROW(SubstInverse(ui, k, u"abc"), InternalFault) << k;
    }
}

} // namespace
} // namespace korimaru

// The 200 digit-pair code tables: the validator of the generated data
// (tools/constgen/CodeTableGen.cpp, codes/generated/DigitPairCodeTables.h),
// checked here independently of the generator, and the twenty table
// procedures of each direction (codes/DigitPairTables.h): which table numbers
// each answers, exact whole-text keys, and both directions inverse under every
// table.

#include "codes/DigitPairTables.h"
#include "codes/generated/CipherAlphabet.h"
#include "codes/generated/DigitPairCodeTables.h"
#include "runtime/Check.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace korimaru {
namespace {

// Table t as the places (0-99) of its characters in CipherAlphabet.
std::vector<int> placesOf(int t) {
    std::vector<int> p;
    for (char16_t c : DigitPairCodeTables[static_cast<size_t>(t)]) {
        const size_t at = CipherAlphabet.find(c);
        // A character missing from CipherAlphabet becomes -1, which no place 0-99 can equal, so
        // the permutation test fails on it instead of losing an entry.
        p.push_back(at == std::u16string_view::npos ? -1 : static_cast<int>(at));
    }
    return p;
}

std::vector<std::vector<int>> allTables() {
    std::vector<std::vector<int>> all;
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        all.push_back(placesOf(t));
    }
    return all;
}

// Counts the codes for which both tables hold the same character. q is indexed by p's length, so
// it must be at least as long as p.
int agreement(const std::vector<int>& p, const std::vector<int>& q) {
    int same = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        same += p[k] == q[k];
    }
    return same;
}

// Whether q follows from p by one affine map of the codes (q[k] = p[(a·k + b)
// mod 100] for every k) or of the places (q[k] = (a·p[k] + b) mod 100), a
// prime to 100: a shift, a reversal or another affine rearrangement.
bool followsAffinely(const std::vector<int>& p, const std::vector<int>& q) {
    for (int a = 1; a < 100; ++a) {
        // Only an a prime to 100 gives a one-to-one map mod 100. With a = 2, codes 0 and 50 would
        // land on the same place, which no permutation does.
        if (std::gcd(a, 100) != 1) {
            continue;
        }
        for (int b = 0; b < 100; ++b) {
            bool codes = true;
            bool places = true;
            // Both readings are tested in one pass, which ends as soon as both have failed. A flag
            // still true after the loop has therefore held for all 100 codes.
            for (int k = 0; k < 100 && (codes || places); ++k) {
                codes = codes && q[k] == p[(a * k + b) % 100];
                places = places && q[k] == (a * p[k] + b) % 100;
            }
            if (codes || places) {
                return true;
            }
        }
    }
    return false;
}

// k must be 0-99: 7 gives "07", while 100 would give a colon as its first character.
Text code2(int k) {
    return Text{static_cast<char16_t>(u'0' + k / 10), static_cast<char16_t>(u'0' + k % 10)};
}

// ---------------------------------------------------------------------------
// The generated tables

TEST(DigitPairTablesData, EveryTableIsAPermutationOfCipherAlphabet) {
    ASSERT_EQ(DigitPairCodeTables.size(), 200u);
    ASSERT_EQ(CipherAlphabet.size(), 100u);
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        std::vector<int> p = placesOf(t);
        ASSERT_EQ(p.size(), 100u) << "table " << t;
        // After sorting, the places must read exactly 0 to 99. A repeated character shows as a
        // doubled place with another one missing, and a foreign character as a leading -1.
        std::sort(p.begin(), p.end());
        std::vector<int> all(100);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(p, all) << "table " << t;
    }
}

TEST(DigitPairTablesData, TablesDifferOnNearlyEveryCode) {
    const auto tables = allTables();
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        for (int u = t + 1; u < kDigitPairTableCount; ++u) {
            // Pairs with both numbers in 80-99 are held to the tighter limit of 5 shared codes; a
            // pair such as 79 and 80 may still share 7.
            const bool bothHigh = t >= 80 && t <= 99 && u >= 80 && u <= 99;
            EXPECT_LE(agreement(tables[t], tables[u]), bothHigh ? 5 : 7)
                << "tables " << t << " and " << u;
        }
    }
}

TEST(DigitPairTablesData, NoTableFollowsFromAnotherOrFromTheAlphabetsOrder) {
    const auto tables = allTables();
    std::vector<int> ascending(100);
    std::iota(ascending.begin(), ascending.end(), 0);
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        // ascending stands for the alphabet in its own order, so a table that is only a shifted or
        // reversed alphabet is caught here.
        EXPECT_FALSE(followsAffinely(ascending, tables[t])) << "table " << t;
        // One order of the pair is enough: an affine map with a prime to 100 has an affine
        // inverse, so if t followed from u, u would follow from t.
        for (int u = t + 1; u < kDigitPairTableCount; ++u) {
            EXPECT_FALSE(followsAffinely(tables[t], tables[u])) << "tables " << t << " and " << u;
        }
    }
}

// Guards the test above, which would also pass if followsAffinely always returned false. The last
// expectation covers the opposite failure, an answer that is always true.
TEST(DigitPairTablesData, TheAffineCheckCatchesShiftsReversalsAndRelabellings) {
    const std::vector<int> p = placesOf(17);
    std::vector<int> shifted(100), reversed(100), relabelled(100), scaled(100);
    for (int k = 0; k < 100; ++k) {
        // The four variants are, in order, the code map a = 1, b = 37; the code map a = 99, b =
        // 99, since 99k + 99 is 99 - k mod 100; the place map a = 1, b = 1; and the code map a =
        // 3, b = 5.
        shifted[k] = p[(k + 37) % 100];
        reversed[k] = p[99 - k];
        relabelled[k] = (p[k] + 1) % 100;
        scaled[k] = p[(3 * k + 5) % 100];
    }
    for (const auto& q : {shifted, reversed, relabelled, scaled}) {
        EXPECT_TRUE(followsAffinely(p, q));
    }
    EXPECT_FALSE(followsAffinely(p, placesOf(18)));
}

// ---------------------------------------------------------------------------
// The table procedures

TEST(DigitPairTables, EachProcedureAnswersOnlyItsTenTableNumbers) {
    // Every table is a permutation of the same alphabet, so this character is in all of them and
    // an empty answer can only come from the table number.
    const Text aChar(1, DigitPairCodeTables[0][0]);
    for (int first = 0; first < kDigitPairTableCount; first += 10) {
        // Runs over the whole uint8_t range. The last procedure starts at 190, so numbers 200-255
        // must get an empty text from all twenty.
        for (int n = 0; n <= 255; ++n) {
            const auto no = static_cast<uint8_t>(n);
            const bool holds = n >= first && n <= first + 9;
            EXPECT_EQ(CodeToChar(first, no, u"00").empty(), !holds) << first << " " << n;
            EXPECT_EQ(CodeToChar(first, no, u"99").empty(), !holds) << first << " " << n;
            EXPECT_EQ(CharToCode(first, no, aChar).empty(), !holds) << first << " " << n;
        }
    }
}

TEST(DigitPairTables, ProceduresStartOnlyAtMultiplesOfTen) {
    // 5 is a valid table number but no procedure's start; 200 is a multiple of ten but lies past
    // the last start, 190. Both raise instead of returning an empty text.
    EXPECT_THROW(CodeToChar(5, 5, u"00"), InternalFault);
    EXPECT_THROW(CharToCode(200, 200, u"A"), InternalFault);
}

TEST(DigitPairTables, BothDirectionsAreExactInversesUnderEveryTable) {
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        const int first = t / 10 * 10;
        const auto no = static_cast<uint8_t>(t);
        std::u16string seen;
        for (int k = 0; k < 100; ++k) {
            const Text c = CodeToChar(first, no, code2(k));
            ASSERT_EQ(c.size(), 1u) << "table " << t << " code " << k;
            EXPECT_EQ(CharToCode(first, no, c), code2(k)) << "table " << t;
            seen += c;
        }
        // The sorted characters can equal CipherAlphabet only if the 100 codes gave 100 different
        // characters and the alphabet itself stands in ascending order.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, CipherAlphabet) << "table " << t;
        for (char16_t c : CipherAlphabet) {
            const Text code = CharToCode(first, no, Text(1, c));
            ASSERT_EQ(code.size(), 2u) << "table " << t;
            EXPECT_EQ(CodeToChar(first, no, code), Text(1, c)) << "table " << t;
        }
    }
    // Tables 67, 68 and 158 hold "99" like every other.
    for (int t : {67, 68, 158}) {
        const Text c = CodeToChar(t / 10 * 10, static_cast<uint8_t>(t), u"99");
        EXPECT_EQ(CharToCode(t / 10 * 10, static_cast<uint8_t>(t), c), u"99") << t;
    }
}

TEST(DigitPairTables, OnlyExactWholeKeysMatch) {
    const uint8_t t = 163;
    const Text c(1, DigitPairCodeTables[t][42]);
    for (const Text& unit : {Text(), Text(u"4"), Text(u"042"), Text(u" 42"), Text(u"42 "),
                             Text(u"４２"), Text(u"4242"), c, Text(u"ab")}) {
        // Keys are compared as text, not as numbers: a lookup that converted or trimmed its input
        // would accept "042" or " 42" as 42.
        EXPECT_EQ(CodeToChar(160, t, unit), u"") << toUtf8(unit);
    }
    // A letter whose other case is not in the alphabet, a half-width
    // character's full-width form, digits, blanks and two characters.
    Text otherCase;
    for (char16_t l = u'A'; l <= u'Z'; ++l) {
        const char16_t lower = static_cast<char16_t>(l + 32);
        const bool upperIn = CipherAlphabet.find(l) != std::u16string_view::npos;
        const bool lowerIn = CipherAlphabet.find(lower) != std::u16string_view::npos;
        // Looks for a letter with just one of its cases in the alphabet. The absent case must find
        // nothing, which a lookup that ignored case would get wrong.
        if (upperIn != lowerIn) {
            otherCase = Text(1, upperIn ? lower : l);
            break;
        }
    }
    // Without such a letter otherCase would stay empty and merely repeat the Text() key below,
    // leaving case untested.
    ASSERT_FALSE(otherCase.empty());
    for (const Text& unit :
         {Text(), Text(u"4"), Text(u" "), Text(u"ア"), otherCase, c + c, c + u" ", Text(u"42")}) {
        EXPECT_EQ(CharToCode(160, t, unit), u"") << toUtf8(unit);
    }
    // The exact keys do match under the same table number, so the empty answers above come from
    // the keys and not from a wrong procedure or table.
    EXPECT_EQ(CharToCode(160, t, c), u"42");
    EXPECT_EQ(CodeToChar(160, t, u"42"), c);
}

TEST(DigitPairTables, CodesBelowTenKeepTheirLeadingZero) {
    for (int t : {0, 99, 199}) {
        const int first = t / 10 * 10;
        const auto no = static_cast<uint8_t>(t);
        EXPECT_EQ(CharToCode(first, no, CodeToChar(first, no, u"07")), u"07");
        EXPECT_EQ(CodeToChar(first, no, u"7"), u"");
    }
}

} // namespace
} // namespace korimaru

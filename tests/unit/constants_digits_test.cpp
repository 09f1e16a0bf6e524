// Validator of the generated digit data (tools/constgen/DigitDataGen.cpp):
// DigitSetA and DigitSetB, the ladders, the target values of the hidden digit
// strings, the digit pools and DecoyDigitRun's planned values (its start
// within 1..255 for every draw, so DecoyDigitRun can never fail).

#include "runtime/Text.h"
#include "runtime/generated/DigitSets.h"
#include "tables/generated/DigitPools.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace korimaru;

namespace {

bool allDigits(std::u16string_view s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

std::array<int, 10> digitCounts(std::u16string_view s) {
    std::array<int, 10> n{};
    for (char16_t c : s) {
        n[c - u'0']++;
    }
    return n;
}

// Every digit value occurs within 20% of its share (length / 10).
void expectWellRepresented(std::u16string_view s) {
    const double share = static_cast<double>(s.size()) / 10.0;
    const auto n = digitCounts(s);
    for (int d = 0; d < 10; ++d) {
        EXPECT_GE(n[d], std::floor(share * 0.8)) << "digit " << d;
        EXPECT_LE(n[d], std::ceil(share * 1.2)) << "digit " << d;
    }
}

} // namespace

TEST(ConstantsDigitSets, SetAHasItsFixedMemberLengths) {
    const std::array<size_t, 10> lengths = {15, 15, 15, 15, 17, 17, 17, 16, 13, 14};
    size_t total = 0;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(DigitSetA[i].size(), lengths[i]) << "member " << i + 1;
        EXPECT_GE(DigitSetA[i].size(), 13u);
        EXPECT_LE(DigitSetA[i].size(), 17u);
        EXPECT_TRUE(allDigits(DigitSetA[i]));
        total += DigitSetA[i].size();
    }
    EXPECT_EQ(total, 154u);
    expectWellRepresented(joined(DigitSetA));
}

TEST(ConstantsDigitSets, SetBHasItsFixedStringLengths) {
    const std::array<size_t, 10> lengths = {18, 19, 19, 17, 15, 17, 16, 16, 16, 17};
    size_t total = 0;
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(DigitSetB[i].size(), lengths[i]) << "string " << i + 1;
        EXPECT_GE(DigitSetB[i].size(), 15u);
        EXPECT_LE(DigitSetB[i].size(), 19u);
        EXPECT_TRUE(allDigits(DigitSetB[i]));
        total += DigitSetB[i].size();
    }
    EXPECT_EQ(total, 170u);
    expectWellRepresented(joined(DigitSetB));
}

TEST(ConstantsDigitLadders, EachHoldsOneStringOfEachLengthFromOneToEight) {
    for (const auto* ladder : {&DigitLadder, &DigitLadderA, &DigitLadderB}) {
        for (size_t k = 0; k < 8; ++k) {
            const auto rung = (*ladder)[k];
            EXPECT_EQ(rung.size(), k + 1);
            EXPECT_TRUE(allDigits(rung));
            // A leading 1-9: the string's value has as many digits as the string.
            ASSERT_FALSE(rung.empty());
            EXPECT_NE(rung[0], u'0');
        }
    }
}

TEST(ConstantsDigitLadders, AreThreeSetsOfTheirOwn) {
    // DigitLadderA is a set of its own, not DigitLadder nor DigitLadderB.
    EXPECT_NE(joined(DigitLadder), joined(DigitLadderA));
    EXPECT_NE(joined(DigitLadder), joined(DigitLadderB));
    EXPECT_NE(joined(DigitLadderA), joined(DigitLadderB));
}

TEST(ConstantsHiddenDigits, TargetsHaveTheirFixedLengths) {
    EXPECT_EQ(DigitsShortTarget.size(), 170u);
    EXPECT_EQ(DigitsLongTarget.size(), 1002u);
    EXPECT_EQ(DigitsLongAltTarget.size(), 1002u);
    EXPECT_TRUE(allDigits(DigitsShortTarget));
    EXPECT_TRUE(allDigits(DigitsLongTarget));
    EXPECT_TRUE(allDigits(DigitsLongAltTarget));
}

TEST(ConstantsHiddenDigits, EveryDigitValueIsWellRepresented) {
    expectWellRepresented(DigitsShortTarget);
    expectWellRepresented(DigitsLongTarget);
    expectWellRepresented(DigitsLongAltTarget);
    // ... and within reach of every part of the long strings.
    for (auto s : {DigitsLongTarget, DigitsLongAltTarget}) {
        for (size_t at = 0; at + 100 <= s.size(); at += 50) {
            const auto n = digitCounts(s.substr(at, 100));
            for (int d = 0; d < 10; ++d) {
                EXPECT_GT(n[d], 0)
                    << "digit " << d << " in positions " << at + 1 << "-" << at + 100;
            }
        }
    }
}

TEST(ConstantsHiddenDigits, LongAndLongAltAgreeAtOnePositionOfEachBlockOfFour) {
    int agreements = 0;
    for (size_t block = 0; block < 1000; block += 4) {
        int inBlock = 0;
        for (size_t i = block; i < block + 4; ++i) {
            inBlock += DigitsLongTarget[i] == DigitsLongAltTarget[i];
        }
        EXPECT_EQ(inBlock, 1) << "positions " << block + 1 << "-" << block + 4;
        agreements += inBlock;
    }
    EXPECT_NE(DigitsLongTarget[1000], DigitsLongAltTarget[1000]);
    EXPECT_NE(DigitsLongTarget[1001], DigitsLongAltTarget[1001]);
    EXPECT_EQ(agreements, 250);
    EXPECT_EQ(DigitsLongAltAgreements, 250);
}

TEST(ConstantsHiddenDigits, AgreeingPositionsHoldEveryDigitValue) {
    std::u16string agreeing;
    for (size_t i = 0; i < 1002; ++i) {
        if (DigitsLongTarget[i] == DigitsLongAltTarget[i]) {
            agreeing += DigitsLongTarget[i];
        }
    }
    const auto n = digitCounts(agreeing);
    for (int d = 0; d < 10; ++d) {
        EXPECT_GE(n[d], 10) << "digit " << d;
    }
}

TEST(ConstantsDigitPools, DecoyPoolHas225Digits) {
    EXPECT_EQ(DecoyDigitPool.size(), 225u);
    EXPECT_TRUE(allDigits(DecoyDigitPool));
    expectWellRepresented(DecoyDigitPool);
}

TEST(ConstantsDigitPools, LongDigitPoolHasNinePiecesAndEveryDigitValue) {
    const std::array<size_t, 9> lengths = {114, 119, 119, 119, 119, 119, 119, 119, 55};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(LongDigitPoolPieces[i].size(), lengths[i]) << "piece " << i + 1;
    }
    const auto pool = joined(LongDigitPoolPieces);
    EXPECT_EQ(pool.size(), 1002u);
    EXPECT_TRUE(allDigits(pool));
    for (int n : digitCounts(pool)) {
        EXPECT_GT(n, 0);
    }
    expectWellRepresented(pool);
}

TEST(ConstantsDigitPools, DecoyDigitRunStartStaysWithin1To255ForEveryDraw) {
    // The start is Int((d1 × d2 × d3 + d4 + d5) × r + d6) made a byte, r in [0, 1),
    // computed in floating point as DecoyDigitRun does; it only grows with r, so the
    // smallest and the largest r bound it. Within 1..255 for every r, the run never fails.
    const auto& v = DecoyDigitRunValues;
    for (int x : {v.d1, v.d2, v.d3, v.d4, v.d5, v.d6, v.e1, v.e2}) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 9); // walk digits
    }
    const double spread = double(v.d1) * v.d2 * v.d3 + v.d4 + v.d5;
    for (double r : {0.0, std::nextafter(1.0, 0.0), 0.5, 0.999}) {
        const double start = std::floor(spread * r + v.d6);
        EXPECT_GE(start, 1.0) << "r = " << r;
        EXPECT_LE(start, 255.0) << "r = " << r;
        EXPECT_LE(start, 225.0) << "r = " << r; // and inside the pool
    }
    EXPECT_GE(v.e1 * v.e2, 1); // a non-empty run
}

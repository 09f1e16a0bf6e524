// The walks of the pass drivers, the key digit string and the five-cut pair
// (tools/constgen/walks/PassDriverWalks.cpp, FiveCutWalks.cpp), checked apart
// from the generator against what the two drivers need of each other:
//   - the same rotation count and the same rotation steps on both roads;
//   - the decrypt rounds set, round for round, the table numbers the encrypt
//     rounds reach, in the reverse order, and the encrypt moves come in the
//     order A, L, B, C, all four of them;
//   - every direction number lies above any threshold the encrypt side can
//     hold, so every move goes up and A is never formed in byte width;
//   - the key digit string's constants lie in their ranges;
//   - the five-cut walks have the shapes the transforms read them through: so
//     many reads of DigitsShort, DigitsLong and DigitSetB, first and last
//     source.

#include "cipher/generated/FiveCutWalks.h"
#include "cipher/generated/PassDriversWalks.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::targetSession;

TEST(PassDriverWalks, BothRoadsRotateAlike) {
    auto s = targetSession();
    const int32_t offset = s->walkInt32(kWalkEncryptRotationOffset);
    EXPECT_EQ(s->walkInt32(kWalkDecryptRotationOffset), offset);
    // k = key length + offset: 2-34 for 7-38 characters, 0 or more from 5.
    EXPECT_GE(offset, -5);
    EXPECT_LE(offset, -4);
    // Encrypt loop 1 ↔ decrypt loop 2, encrypt loop 2 ↔ decrypt loop 1: the
    // bounds are the same expressions, so the starts must be equal.
    EXPECT_EQ(s->walkInt32(kWalkEncryptFirstLoopStart), s->walkInt32(kWalkDecryptFirstLoopStart));
    EXPECT_EQ(s->walkInt32(kWalkEncryptSecondLoopStart), s->walkInt32(kWalkDecryptSecondLoopStart));
}

// The table number of every round as the moves (A = 1, L = 2, B = 4, C = 8)
// applied so far.
std::vector<int> encryptNumbers(Session& s, int& order) {
    std::vector<int> numbers;
    int moved = 0;
    order = 0;
    for (int64_t i = s.walkInt32(kWalkEncryptFirstRound); i <= s.walkInt32(kWalkEncryptLastRound);
         ++i) {
        int move = 0;
        if (i == s.walkInt32(kWalkEncryptHoldRound)) {
            move = 0;
        } else if (i == s.walkInt32(kWalkEncryptMoveRoundA)) {
            move = 1;
        } else if (i == s.walkInt32(kWalkEncryptMoveRoundL)) {
            move = 2;
        } else if (i == s.walkInt32(kWalkEncryptMoveRoundB)) {
            move = 4;
        } else if (i == s.walkInt32(kWalkEncryptMoveRoundC)) {
            move = 8;
        }
        if (move != 0) {
            // Each move must extend the moves before it: A, then L, B, C.
            EXPECT_EQ(moved, move - 1) << "round " << i;
            order = order * 10 + move;
        }
        moved |= move;
        numbers.push_back(moved);
    }
    return numbers;
}

std::vector<int> decryptNumbers(Session& s) {
    std::vector<int> numbers;
    int set = 0;
    for (int64_t j = s.walkInt32(kWalkDecryptFirstRound); j <= s.walkInt32(kWalkDecryptLastRound);
         ++j) {
        if (j == s.walkInt32(kWalkDecryptReplayAll)) {
            set = 15;
        } else if (j == s.walkInt32(kWalkDecryptReplayBLA)) {
            set = 7;
        } else if (j == s.walkInt32(kWalkDecryptReplayLA)) {
            set = 3;
        } else if (j == s.walkInt32(kWalkDecryptReplayA)) {
            set = 1;
        } else if (j == s.walkInt32(kWalkDecryptReplayStart)) {
            set = 0;
        }
        numbers.push_back(set);
    }
    return numbers;
}

TEST(PassDriverWalks, TheDecryptRoundsReplayTheEncryptNumbersBackwards) {
    auto s = targetSession();
    int order = 0;
    const std::vector<int> encrypt = encryptNumbers(*s, order);
    EXPECT_EQ(order, 1248) << "the moves by A, L, B and C all happen, in that order";
    const std::vector<int> decrypt = decryptNumbers(*s);
    EXPECT_EQ(std::vector<int>(encrypt.rbegin(), encrypt.rend()), decrypt);
    EXPECT_LE(encrypt.size(), 18u);
    EXPECT_GE(encrypt.size(), 10u);
}

TEST(PassDriverWalks, EveryDirectionGoesUp) {
    auto s = targetSession();
    // The encrypt side holds its threshold in 16 bits: at most 32,767.
    for (const WalkDef* d :
         {&kWalkEncryptDirectionA, &kWalkEncryptDirectionL, &kWalkEncryptDirectionB,
          &kWalkEncryptDirectionC, &kWalkDecryptDirectionAll, &kWalkDecryptDirectionBLA,
          &kWalkDecryptDirectionLA, &kWalkDecryptDirectionA}) {
        const double n = s->walk(*d);
        EXPECT_GT(n, 32767) << d->name;
        // Three parts, each a walk digit plus 1-8, of 3 to 6 digits in all.
        EXPECT_LE(n, 171717) << d->name;
    }
}

TEST(PassDriverWalks, KeyDigitConstantsLieInTheirRanges) {
    auto s = targetSession();
    const int32_t start = s->walkInt32(kWalkKeyDigitStart);
    EXPECT_GE(start, 1);
    EXPECT_LE(start, 5) << "a 5-character key converts too";
    const int32_t slice = s->walkInt32(kWalkKeyDigitSliceLength);
    EXPECT_GE(slice, 1) << "0 would turn every character into a blank";
    EXPECT_LE(slice, 9);
    const double offset = s->walk(kWalkKeyDigitOffset);
    EXPECT_GE(offset, 0);
    EXPECT_LE(offset, 99999);
    const Text fallback = s->Walks.text(s->Tables, kWalkKeyDigitFallback);
    EXPECT_EQ(fallback.size(), 10u);
    for (char16_t c : fallback) {
        EXPECT_TRUE(c >= u'0' && c <= u'9');
    }
}

struct ReadsCase {
    const WalkDef* walk;
    int shortReads;
    int longReads;
    int setReads;
    // For a walk that is one chain: its first and its last read (DigitsShort,
    // DigitsLong or any string of DigitSetB); a walk of several chains
    // leaves them unchecked (kAny).
    WalkSource first;
    WalkSource last;
};

constexpr WalkSource kAny = WalkSource::Key;

bool isSetB(WalkSource src) {
    const auto i = static_cast<int>(src);
    return i >= static_cast<int>(digitSetB(0)) && i <= static_cast<int>(digitSetB(9));
}

TEST(FiveCutWalks, HaveTheShapesOfTheTransforms) {
    constexpr WalkSource S = WalkSource::DigitsShort;
    constexpr WalkSource L = WalkSource::DigitsLong;
    const WalkSource B = digitSetB(0);
    const ReadsCase cases[] = {
        {&kWalkShuffleStart, 3, 2, 3, kAny, B},
        {&kWalkShuffleHeadCount1, 64, 64, 62, S, L},
        {&kWalkShuffleHeadLength1, 39, 39, 39, S, L},
        {&kWalkShuffleHeadCount2, 65, 63, 63, S, L},
        {&kWalkShuffleHeadLength2, 40, 38, 38, kAny, L},
        // ReversedProduct (86 / 81 / 83) and HeadCount3's one read of DigitsLong.
        {&kWalkShuffleHeadCount3, 86, 82, 83, kAny, L},
        {&kWalkShuffleHeadLength3, 9, 9, 9, kAny, L},
        {&kWalkShuffleHeadCount4, 20, 18, 18, kAny, L},
        {&kWalkShuffleHeadLength4, 6, 7, 7, kAny, L},
        {&kWalkShuffleHeadCount5, 20, 22, 20, S, L},
        {&kWalkShuffleHeadLength5, 3, 4, 4, B, L},
        {&kWalkUnshuffleStart, 12, 12, 13, B, B},
        {&kWalkUnshuffleTailLength1, 48, 49, 46, L, L},
        {&kWalkUnshuffleHeadTrim1, 52, 48, 48, S, L},
        {&kWalkUnshuffleTailLength2, 52, 48, 49, S, L},
        {&kWalkUnshuffleHeadTrim2, 50, 49, 49, S, L},
        {&kWalkUnshuffleTailLength3, 53, 50, 49, L, L},
        {&kWalkUnshuffleHeadTrim3, 54, 51, 48, L, L},
        {&kWalkUnshuffleTailLength4, 54, 51, 51, B, L},
        {&kWalkUnshuffleHeadTrim4, 47, 47, 47, S, L},
        {&kWalkUnshuffleTailLength5, 51, 52, 52, B, L},
        {&kWalkUnshuffleHeadTrim5, 52, 50, 50, S, L},
    };
    auto s = targetSession();
    const WalkSources sources = WalkSources::of(s->Tables, s->Walks.fixedTexts());
    for (const ReadsCase& c : cases) {
        const WalkTrace t = traceWalk(c.walk->ops, sources);
        ASSERT_FALSE(t.failed) << c.walk->name;
        int shortReads = 0;
        int longReads = 0;
        int setReads = 0;
        for (const WalkRead& r : t.reads) {
            shortReads += r.src == S;
            longReads += r.src == L;
            setReads += isSetB(r.src);
        }
        EXPECT_EQ(shortReads, c.shortReads) << c.walk->name;
        EXPECT_EQ(longReads, c.longReads) << c.walk->name;
        EXPECT_EQ(setReads, c.setReads) << c.walk->name;
        EXPECT_EQ(int(t.reads.size()), c.shortReads + c.longReads + c.setReads) << c.walk->name;
        const WalkSource first = t.reads.front().src;
        const WalkSource last = t.reads.back().src;
        if (c.first != kAny) {
            EXPECT_TRUE(isSetB(c.first) ? isSetB(first) : first == c.first) << c.walk->name;
        }
        EXPECT_TRUE(isSetB(c.last) ? isSetB(last) : last == c.last) << c.walk->name;
    }
}

} // namespace
} // namespace korimaru

// The walks of the cut-and-mark stretch (tools/constgen/walks/CutAndMarkWalks.cpp),
// checked apart from the generator against what the two sides need of each
// other:
//   - every encrypt cut keeps every character (head = tail trim, 1-9), and the
//     undo move m takes both its digits from the loop's cut 6 - m;
//   - the undos run as many rounds as their loops: the same start, or for
//     WalkTransposeArgs1 (whose bound lacks SwitchDigit) the loop's start less
//     SwitchDigit;
//   - FiveCutRounds2's gates are open: both gate digits equal SwitchDigit, so
//     the undo's moves 3 and 5 always have a cut to undo;
//   - run marking: the scan and measurement values the round trip pins, and
//     the marker relations RunValue_k = RunBase + k, RunBase <= RunThreshold <
//     RunCap <= RunBase + markers, so every marked length has its marker and
//     UnmarkRuns writes it back.

#include "cipher/RunMarkMembers.h"
#include "cipher/encode/FiveCutLoops.h"
#include "support/StartedSession.h"
#include "transforms/generated/CutAndMarkWalks.h"
#include "transforms/rounds/WalkTransposeArgs.h"
#include "transforms/rounds/WalkTransposeRounds3.h"

#include <gtest/gtest.h>

namespace korimaru {
namespace {

using testing::targetSession;

// Each loop's cuts and the moves that undo them.
const FiveMoveWalks* const kUndoMoves[3] = {&kWalkTransposeRounds3Moves, &kWalkTransposeArgs1Moves,
                                            &kWalkTransposeArgs2Moves};

TEST(CutAndMarkWalks, EveryUndoMoveTakesTheDigitsOfItsCut) {
    auto s = targetSession();
    for (int l = 0; l < 3; ++l) {
        for (std::size_t c = 0; c < 5; ++c) {
            const FiveCutWalks& loop = kFiveCutLoopWalks[static_cast<std::size_t>(l)];
            const int32_t head = s->walkInt32(*loop.heads[c]);
            EXPECT_GE(head, 1) << "loop " << l + 1 << " cut " << c + 1;
            EXPECT_LE(head, 9);
            EXPECT_EQ(s->walkInt32(*loop.tails[c]), head);
            EXPECT_EQ(s->walkInt32(*kUndoMoves[l]->tails[4 - c]), head);
            EXPECT_EQ(s->walkInt32(*kUndoMoves[l]->cuts[4 - c]), head);
        }
    }
}

TEST(CutAndMarkWalks, TheUndosRunAsManyRoundsAndTheGatesAreOpen) {
    auto s = targetSession();
    const int32_t switchDigit = s->walkInt32(kWalkCutLoop2SwitchEnc);
    EXPECT_EQ(s->walkInt32(kWalkCutLoop2Gate1), switchDigit);
    EXPECT_EQ(s->walkInt32(kWalkCutLoop2Gate3), switchDigit);

    EXPECT_EQ(s->walkInt32(kWalkRounds3Start), s->walkInt32(kWalkCutLoop1StartEnc));
    EXPECT_EQ(s->walkInt32(kWalkArgs1Start), s->walkInt32(kWalkCutLoop2StartEnc) - switchDigit);
    EXPECT_EQ(s->walkInt32(kWalkArgs2Start), s->walkInt32(kWalkCutLoop3StartEnc));
}

constexpr RunMarkMember kMembers[3] = {RunMarkMember::First, RunMarkMember::Second,
                                       RunMarkMember::Third};

TEST(RunMarkWalks, TheScanValuesAreThoseTheRoundTripNeeds) {
    auto s = targetSession();
    for (const RunMarkMember member : kMembers) {
        SCOPED_TRACE(static_cast<int>(member));
        const MarkWalks& m = markWalks(member);
        const UnmarkWalks& u = unmarkWalks(member);
        EXPECT_EQ(s->walkInt32(m.scanStart), 1);
        EXPECT_EQ(s->walkInt32(m.measureFrom), 0);
        EXPECT_EQ(s->walkInt32(m.measureStep), 1);
        EXPECT_EQ(s->walkInt32(m.advance), 1);
        EXPECT_EQ(s->walkInt32(u.scanStart), 1);
        EXPECT_EQ(s->walkInt32(u.plainCode), 0);
        EXPECT_EQ(s->walkInt32(u.charOffset), 1);
        EXPECT_EQ(s->walkInt32(u.skipAdvance), 1);
    }
}

TEST(RunMarkWalks, EveryMarkedLengthHasItsMarker) {
    auto s = targetSession();
    for (const RunMarkMember member : kMembers) {
        SCOPED_TRACE(static_cast<int>(member));
        const MarkWalks& m = markWalks(member);
        const auto n = static_cast<int32_t>(runMarkers(member).size());
        const int32_t base = s->walkInt32(unmarkWalks(member).base);
        const int32_t threshold = s->walkInt32(m.threshold);
        const int32_t cap = s->walkInt32(m.cap);
        EXPECT_LE(base, 2); // RunValue_1..7 are single digits
        EXPECT_LE(base, threshold);
        EXPECT_GE(threshold, 2) << "runs of one or two characters are never marked";
        EXPECT_LT(threshold, cap) << "some runs are marked";
        EXPECT_LE(cap, base + n);
        for (int32_t k = 1; k <= n; ++k) {
            EXPECT_EQ(s->walkInt32(*m.values[k - 1]), base + k) << "marker " << k;
        }
    }
}

} // namespace
} // namespace korimaru

// The two-stream split and its merge (transforms/SplitTwoStreams.h,
// transforms/MergeTwoStreams.h) and their walks
// (tools/constgen/walks/SplitMergeWalks.cpp): the walks' shapes, the values
// both sides must share, the worked examples, the merge undoing the split
// for every length, message pumps, stops and the reversing relays.

#include "generated/SplitMergePlan.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/SplitTwoStreams.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/generated/SplitMergeWalks.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace korimaru {
namespace {

using testing::FakeUi;

const SplitMergePlanValues& plan = SplitMergePlan;

// ---------------------------------------------------------------------------
// The walks

// Reads of each kind of source (a run counts as one read).
struct ReadCount {
    int shortDigits = 0;
    int longDigits = 0;
    int setA = 0;
    int total() const { return shortDigits + longDigits + setA; }
};

ReadCount readsOf(const WalkDef& w) {
    ReadCount c;
    for (const WalkOp& op : w.ops) {
        if (op.code != WalkOpCode::Read && op.code != WalkOpCode::Run) {
            continue;
        }
        const auto src = static_cast<int>(op.src);
        if (op.src == WalkSource::DigitsShort) {
            ++c.shortDigits;
        } else if (op.src == WalkSource::DigitsLong) {
            ++c.longDigits;
        } else if (src >= static_cast<int>(digitSetA(0)) && src <= static_cast<int>(digitSetA(9))) {
            ++c.setA;
        } else {
            ADD_FAILURE() << w.name << " reads " << walkSourceName(op.src);
        }
    }
    return c;
}

// The split's walks keep the transform's shapes: the number of reads of
// DigitsShort, DigitsLong and DigitSetA, a run of DigitsLong as the result.
TEST(SplitMergeWalks, TheSplitsWalksHaveTheirShapes) {
    struct Case {
        const WalkDef& walk;
        ReadCount reads;
    };
    for (const Case& c :
         {Case{kWalkSplitStart, {32, 31, 33}}, Case{kWalkSplitPiece, {24, 25, 50}},
          Case{kWalkSplitModulus, {58, 62, 88}}, Case{kWalkSplitResidue, {0, 2, 0}}}) {
        SCOPED_TRACE(std::string(c.walk.name));
        const ReadCount r = readsOf(c.walk);
        EXPECT_EQ(r.shortDigits, c.reads.shortDigits);
        EXPECT_EQ(r.longDigits, c.reads.longDigits);
        EXPECT_EQ(r.setA, c.reads.setA);
        EXPECT_EQ(c.walk.ops.back().code, WalkOpCode::Run);
        EXPECT_EQ(c.walk.ops.back().src, WalkSource::DigitsLong);
        EXPECT_EQ(checkWalk(c.walk.ops), "");
    }
    // The modulus's fixed place: two constants joined and read backwards.
    std::map<WalkOpCode, int> ops;
    for (const WalkOp& op : kWalkSplitModulus.ops) {
        ++ops[op.code];
    }
    EXPECT_EQ(ops[WalkOpCode::Reverse], 1);
    EXPECT_EQ(ops[WalkOpCode::Mul], 1); // the fixed expression's one product
}

// What makes the merge undo the split for every length: the split deals from
// 1, one character a position, by parity, even positions last; the merge
// cuts at half the length rounded up, keeps its head, starts at 1, never
// ends early, and takes one character a run.
TEST(SplitMergeWalks, TheMergeSharesTheSplitsValues) {
    auto s = testing::startedSession(FakeUi().localNow());
    EXPECT_EQ(s->walkInt32(kWalkSplitStart), 1);
    EXPECT_EQ(s->walkInt32(kWalkSplitPiece), 1);
    EXPECT_EQ(s->walkInt32(kWalkSplitModulus), 2);
    EXPECT_EQ(s->walkInt32(kWalkSplitResidue), 0);
    EXPECT_EQ(s->walkInt32(kWalkMergeLengthModulus), 2);
    EXPECT_EQ(s->walkInt32(kWalkMergeLengthClass), 0);
    EXPECT_EQ(s->walkInt32(kWalkMergeMatchDivisor), 2);
    EXPECT_EQ(s->walkInt32(kWalkMergeOtherDivisor), 2);
    EXPECT_EQ(s->walkInt32(kWalkMergeOtherAddend), 1);
    EXPECT_EQ(s->walkInt32(kWalkMergeStart), 1);
    for (const WalkDef* run : {&kWalkMergePairedHeadRun, &kWalkMergePairedTailRun,
                               &kWalkMergeGuardedHeadRun, &kWalkMergeGuardedTailRun}) {
        EXPECT_EQ(s->walkInt32(*run), 1) << run->name;
    }
    const int32_t offset = s->walkInt32(kWalkMergeBoundOffset);
    EXPECT_GE(offset, 0);
    EXPECT_GT(s->walk(kWalkMergeHeadGuard), offset);
    EXPECT_GE(s->walkInt32(kWalkMergeBranchModulus), 2);
    EXPECT_EQ(offset, plan.MergeBoundOffset);
    EXPECT_EQ(s->walkInt32(kWalkMergeBranchModulus), plan.MergeBranchModulus);
}

// ---------------------------------------------------------------------------
// The transforms

class SplitMerge : public ::testing::Test {
protected:
    FakeUi ui;
    std::unique_ptr<Session> s = testing::startedSession(ui.localNow());

    Text split(const Text& t) { return SplitTwoStreams(*s, ui, t); }
    Text merge(const Text& t) { return MergeTwoStreams(*s, ui, t); }
};

TEST_F(SplitMerge, TheWorkedExamples) {
    EXPECT_EQ(split(u"abcdefg"), u"gecabdf");
    EXPECT_EQ(merge(u"gecabdf"), u"abcdefg");
    EXPECT_EQ(split(u"abcdef"), u"ecabdf");
    EXPECT_EQ(merge(u"ecabdf"), u"abcdef");
    EXPECT_EQ(split(u"x"), u"x");
    EXPECT_EQ(merge(u"x"), u"x");
    EXPECT_EQ(split(u""), u"");
    EXPECT_EQ(merge(u""), u"");
}

// For every length up to 2,000 (both of the merge's round forms among them)
// the merge gives back what the split was given.
TEST_F(SplitMerge, TheMergeUndoesTheSplitForEveryLength) {
    Text t;
    for (int n = 0; n <= 2000; ++n) {
        const Text dealt = split(t);
        ASSERT_EQ(dealt.size(), t.size()) << n;
        ASSERT_EQ(merge(dealt), t) << n;
        t += static_cast<char16_t>(0x3400 + n);
    }
}

// One pump per position dealt; one per merge round: half the length rounded
// up, plus the bound offset's extra rounds, which append nothing.
TEST_F(SplitMerge, MessagePumps) {
    for (size_t n : {0u, 1u, 7u, 18u, 101u}) {
        const Text t(n, u'z');
        FakeUi counting;
        SplitTwoStreams(*s, counting, t);
        EXPECT_EQ(counting.pumpCount(), n);
        FakeUi merging;
        MergeTwoStreams(*s, merging, t);
        EXPECT_EQ(merging.pumpCount(), (n + 1) / 2 + static_cast<size_t>(plan.MergeBoundOffset));
    }
}

// A stop ends either with the empty text: a flag set before the call is seen
// at the end of the first round.
TEST_F(SplitMerge, AStopGivesTheEmptyText) {
    const Text t = u"0123456789abcdefghij";
    s->AbortOrError = true;
    FakeUi preset;
    EXPECT_EQ(SplitTwoStreams(*s, preset, t), u"");
    EXPECT_EQ(MergeTwoStreams(*s, preset, t), u"");
    EXPECT_EQ(preset.pumpCount(), 2u);
    s->AbortOrError = false;

    FakeUi midway;
    midway.atPump(7, [&] { s->QuitRequested = true; });
    EXPECT_EQ(SplitTwoStreams(*s, midway, t), u"");
    EXPECT_EQ(midway.pumpCount(), 7u);
    FakeUi mergeStop;
    mergeStop.atPump(4, [&] { s->AbortOrError = true; });
    s->QuitRequested = false;
    EXPECT_EQ(MergeTwoStreams(*s, mergeStop, t), u"");
    EXPECT_EQ(mergeStop.pumpCount(), 4u);
}

// The reversing relays hand the caller's text on unchanged (surrogate pairs
// too) and give back the worker's result.
TEST_F(SplitMerge, TheRelaysGiveTheWorkersResults) {
    EXPECT_EQ(RelaySplitTwoStreamsChain, RelayChain::reversing(10, 1, 10));
    EXPECT_EQ(RelayMergeTwoStreamsChain, RelayChain::reversing(10, 1, 10));
    const Text t = u"ab\U0001F600cd漢字ef";
    const Text caller = t;
    EXPECT_EQ(RelaySplitTwoStreams(*s, ui, caller), split(t));
    EXPECT_EQ(RelayMergeTwoStreams(*s, ui, caller), merge(t));
    EXPECT_EQ(RelayMergeTwoStreams(*s, ui, RelaySplitTwoStreams(*s, ui, caller)), t);
    EXPECT_EQ(caller, t);
    EXPECT_EQ(RelaySplitTwoStreams(*s, ui, u""), u"");
}

} // namespace
} // namespace korimaru

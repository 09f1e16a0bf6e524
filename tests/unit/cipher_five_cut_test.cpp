// The five-cut pair: ShuffleRounds5 against a round-by-round reading of its
// cuts, UnshuffleRounds5 undoing it, the round bound, the stop and the errors.

#include "cipher/generated/FiveCutWalks.h"
#include "cipher/passes/FiveCut.h"
#include "cipher/passes/PassDriverRelays.h"
#include "generated/FiveCutPlan.h"
#include "runtime/RuntimeError.h"
#include "runtime/Text.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "unit/RaisedKind.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;
using testing::targetSession;

// Checks a pair of text transforms, one moving counted heads of a text to its end and the other
// moving them back, against a slow model built from the plan's constants. roundsFor turns a text
// length and three session bytes into a round count, and shuffleLiterally replays that many rounds
// to give the expected text. Each test sets the session bytes before calling a transform, since
// the round count depends on them. The FakeUi counts pumps, which serve as the measure of rounds
// run and as the place where a stop is raised.
const FiveCutPlanValues& plan = FiveCutPlan;

// Index c holds the count of cut c + 1, so the odd indices 1 and 3 are the reversing cuts.
const std::array<int32_t, 5> kCounts = {plan.FiveCutCount1, plan.FiveCutCount2, plan.FiveCutCount3,
                                        plan.FiveCutCount4, plan.FiveCutCount5};

// The shortest text that all five cuts accept; the tests use it as their lower length limit and go
// one below it to provoke the error.
int32_t largestCount() {
    return *std::max_element(kCounts.begin(), kCounts.end());
}

// The cuts one at a time, round by round, with none of the shortcuts the
// transform takes: the last r = n - count characters, then the first `count`
// characters (reversed in cuts 2 and 4).
Text shuffleLiterally(const Text& text, int64_t rounds) {
    // Example with a count of 2: ABCDE becomes CDEAB in a plain cut, and a reversing cut then
    // turns CDEAB into EABDC. The length never changes, but the text must hold at least count
    // characters.
    Text s = text;
    for (int64_t r = 0; r < rounds; ++r) {
        for (int c = 0; c < 5; ++c) {
            const int32_t count = kCounts[static_cast<size_t>(c)];
            const Text head = left(s, count);
            s = right(s, len(s) - count) + (c % 2 == 1 ? reversed(head) : head);
        }
    }
    return s;
}

// The rounds run from FiveCutStart to the bound inclusive, hence the + 1: a start of 4 and a bound
// of 10 give 7 rounds. The result is zero or negative when the start lies above the bound.
int64_t roundsFor(int32_t length, const Session& s) {
    return int64_t{length} + s.RoundBias + s.KeyOffset + s.SetupByteA - plan.FiveCutStart + 1;
}

Text randomText(std::mt19937& rng, int32_t length) {
    Text t;
    for (int32_t i = 0; i < length; ++i) {
        // Gives the characters from '!' to 'z', so no blanks; repeated characters are possible.
        t += static_cast<char16_t>(u'!' + rng() % 90);
    }
    return t;
}

TEST(FiveCut, ShuffleIsTheCutsRoundByRound) {
    std::mt19937 rng(7);
    // At the largest count, that cut takes the whole text as its head and leaves an empty tail.
    for (int32_t length : {largestCount(), 10, 33, 101}) {
        auto s = targetSession();
        s->RoundBias = static_cast<uint8_t>(rng() % 60);
        s->KeyOffset = static_cast<uint8_t>(1 + rng() % 60);
        s->SetupByteA = static_cast<uint8_t>(rng() % 60);
        FakeUi ui;
        const Text text = randomText(rng, length);
        const int64_t rounds = roundsFor(length, *s);
        EXPECT_EQ(ShuffleRounds5(*s, ui, text), shuffleLiterally(text, rounds)) << length;
        // Compared before the relay runs on the same FakeUi, so that only the direct call's pumps
        // are counted.
        EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(rounds));
        EXPECT_EQ(RelayShuffleRounds5(*s, ui, text), shuffleLiterally(text, rounds));
    }
}

// The undo derives its round count from the shuffled text's length, so it matches only because
// shuffling keeps the length and both calls see the same session bytes.
TEST(FiveCut, UnshuffleUndoesShuffleForEveryLengthAndKeyBytes) {
    std::mt19937 rng(11);
    for (int n = 0; n < 400; ++n) {
        auto s = targetSession();
        s->RoundBias = static_cast<uint8_t>(rng() % 256);
        s->KeyOffset = static_cast<uint8_t>(1 + rng() % 255);
        s->SetupByteA = static_cast<uint8_t>(rng() % 256);
        FakeUi ui;
        const Text text = randomText(rng, largestCount() + static_cast<int32_t>(rng() % 300));
        const Text shuffled = ShuffleRounds5(*s, ui, text);
        ASSERT_EQ(shuffled.size(), text.size());
        ASSERT_EQ(UnshuffleRounds5(*s, ui, shuffled), text) << "length " << text.size();
    }
}

TEST(FiveCut, BothSidesReadTheSameCountsFromTheirOwnWalks) {
    auto s = targetSession();
    EXPECT_EQ(s->walkInt32(kWalkShuffleStart), s->walkInt32(kWalkUnshuffleStart));
    const std::array<const WalkDef*, 5> counts = {&kWalkShuffleHeadCount1, &kWalkShuffleHeadCount2,
                                                  &kWalkShuffleHeadCount3, &kWalkShuffleHeadCount4,
                                                  &kWalkShuffleHeadCount5};
    // Undoing a cut takes count characters off the end and puts them back in front, so the tail
    // length and the trim must both equal the count that the shuffle moved.
    const std::array<const WalkDef*, 5> lengths = {
        &kWalkShuffleHeadLength1, &kWalkShuffleHeadLength2, &kWalkShuffleHeadLength3,
        &kWalkShuffleHeadLength4, &kWalkShuffleHeadLength5};
    // Unshuffle cut k undoes shuffle cut 6 - k.
    const std::array<const WalkDef*, 5> tails = {
        &kWalkUnshuffleTailLength5, &kWalkUnshuffleTailLength4, &kWalkUnshuffleTailLength3,
        &kWalkUnshuffleTailLength2, &kWalkUnshuffleTailLength1};
    const std::array<const WalkDef*, 5> trims = {&kWalkUnshuffleHeadTrim5, &kWalkUnshuffleHeadTrim4,
                                                 &kWalkUnshuffleHeadTrim3, &kWalkUnshuffleHeadTrim2,
                                                 &kWalkUnshuffleHeadTrim1};
    for (size_t c = 0; c < 5; ++c) {
        const int32_t count = s->walkInt32(*counts[c]);
        EXPECT_GE(count, 1) << "cut " << c + 1;
        EXPECT_EQ(s->walkInt32(*lengths[c]), count) << "cut " << c + 1;
        EXPECT_EQ(s->walkInt32(*tails[c]), count) << "cut " << c + 1;
        EXPECT_EQ(s->walkInt32(*trims[c]), count) << "cut " << c + 1;
    }
}

TEST(FiveCut, NoRoundWhenTheStartLiesAboveTheBound) {
    // Length 0-3 with no key bytes: the bound is the length, below the start.
    ASSERT_GT(plan.FiveCutStart, 0);
    // The assertion above keeps this loop from passing without testing a length. Even the empty
    // text comes back without an error here, because no cut is reached.
    for (int32_t length = 0; length < plan.FiveCutStart; ++length) {
        auto s = targetSession();
        FakeUi ui;
        const Text text(static_cast<size_t>(length), u'Q');
        EXPECT_EQ(ShuffleRounds5(*s, ui, text), text);
        EXPECT_EQ(UnshuffleRounds5(*s, ui, text), text);
        EXPECT_EQ(ui.pumpCount(), 0u);
    }
}

TEST(FiveCut, ATextShorterThanACutRaisesInTheFirstRound) {
    for (auto* transform : {&ShuffleRounds5, &UnshuffleRounds5}) {
        auto s = targetSession();
        s->SetupByteA = 50; // rounds to run, whatever the length
        FakeUi ui;
        EXPECT_EQ(raisedKind([&] { transform(*s, ui, Text(largestCount() - 1, u'x')); }),
                  ErrorKind::InvalidArgument);
        EXPECT_EQ(raisedKind([&] { transform(*s, ui, u""); }), ErrorKind::InvalidArgument);
        // One pump for each of the two calls: a round pumps before it cuts, so the error comes
        // after the first pump.
        EXPECT_EQ(ui.pumpCount(), 2u);
    }
}

TEST(FiveCut, AStopEndsAfterTheRoundWithTheEmptyText) {
    for (auto* transform : {&ShuffleRounds5, &UnshuffleRounds5}) {
        auto s = targetSession();
        s->AbortOrError = true; // set on entry: the first round still runs
        FakeUi ui;
        EXPECT_EQ(transform(*s, ui, u"abcdefghijklmnop"), u"");
        EXPECT_EQ(ui.pumpCount(), 1u);

        auto t = targetSession();
        FakeUi later;
        // The flag goes up inside the fifth pump, and that round still finishes before the stop is
        // noticed, so the count stays at 5. This half uses QuitRequested where the first used
        // AbortOrError; either one ends the rounds.
        later.atPump(5, [&] { t->QuitRequested = true; });
        EXPECT_EQ(transform(*t, later, u"abcdefghijklmnop"), u"");
        EXPECT_EQ(later.pumpCount(), 5u);
    }
}

} // namespace
} // namespace korimaru

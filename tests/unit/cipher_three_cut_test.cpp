// The cores' stretch between the number rounds and the held digit: the
// digit-run substitution and its undo, the gated three-cut rounds and
// WalkTransposeRounds2 (against the round-by-round loops they replace), the
// number insertion and its gated undo, the two-stream split, and the whole
// stretch on both roads.

#include "cipher/decode/ThreeCutUndo.h"
#include "cipher/encode/ThreeCutStretch.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "support/RoundOutcome.h"
#include "transforms/digits/DigitRuns.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/numbers/InsertNumber.h"
#include "transforms/rounds/WalkTransposeRounds2.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

struct KeyBytes {
    uint8_t bias, offset;
};
constexpr KeyBytes kKeyBytes[] = {{0, 0}, {17, 5}, {255, 255}, {1, 200}};

// ---------------------------------------------------------------------------
// Digit runs

TEST(DigitRuns, EveryDigitIsReplacedAndComesBack) {
    std::mt19937 rng(31);
    auto s = coreSession();
    for (const int n : {0, 1, 2, 37, 500}) {
        for (int i = 0; i < 4; ++i) {
            FakeUi ui;
            const Text digits = randomDigits(rng, n);
            const Text substituted = RelaySubstituteDigitRuns(*s, ui, digits);
            ASSERT_EQ(len(substituted), len(digits));
            for (std::size_t k = 0; k < digits.size(); ++k) {
                EXPECT_NE(substituted[k], digits[k]) << "no digit stands for itself";
                EXPECT_TRUE(substituted[k] >= u'0' && substituted[k] <= u'9');
            }
            EXPECT_EQ(RelayUnsubstituteDigitRuns(*s, ui, substituted), digits);
            EXPECT_EQ(ui.pumpCount(), 2u * static_cast<uint64_t>(n)) << "one pump a position";
        }
    }
}

// Both sides read every position, one digit at a time; each digit's image is
// one digit and its undo gives that digit back.
TEST(DigitRuns, TheTwoSidesWalksAgree) {
    auto s = coreSession();
    EXPECT_EQ(s->walkInt32(kWalkRunsStart), 1);
    EXPECT_EQ(s->walkInt32(kWalkUnrunsStart), 1);
    EXPECT_EQ(s->walkInt32(kWalkRunsLength), 1);
    EXPECT_GE(s->walkInt32(kWalkUnrunsFetch), 1);
    EXPECT_GT(s->walk(kWalkRunsGuard2), 0);
    EXPECT_GT(s->walk(kWalkRunsGuard4), 0);
    FakeUi ui;
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const Text image = SubstituteDigitRuns(*s, ui, Text(1, d));
        ASSERT_EQ(len(image), 1) << char(d);
        EXPECT_EQ(UnsubstituteDigitRuns(*s, ui, image), Text(1, d));
    }
}

TEST(DigitRuns, AStopEndsEitherSideWithTheEmptyText) {
    auto s = coreSession();
    std::mt19937 rng(32);
    const Text digits = randomDigits(rng, 40);
    for (auto side : {&SubstituteDigitRuns, &UnsubstituteDigitRuns}) {
        s->AbortOrError = false;
        FakeUi ui;
        ui.atPump(40, [&] { s->AbortOrError = true; });
        EXPECT_TRUE(side(*s, ui, digits).empty());
    }
}

// ---------------------------------------------------------------------------
// Three-cut rounds and WalkTransposeRounds2

// The definitions: every round pumps, makes its three moves and tests the
// stop flags.
bool literalThreeCut(Session& s, UiPort& ui, Text& text) {
    const int32_t length = len(text);
    if (!(s.walk(kWalkThreeCutGateA) - s.walk(kWalkThreeCutGateB) < length)) {
        return true;
    }
    const int32_t bound = addInt32(addInt32(length, s.RoundBias), s.KeyOffset);
    const WalkDef* cuts[] = {&kWalkThreeCutCutEnc1, &kWalkThreeCutCutEnc2, &kWalkThreeCutCutEnc3};
    const WalkDef* keeps[] = {&kWalkThreeCutKeepEnc1, &kWalkThreeCutKeepEnc2,
                              &kWalkThreeCutKeepEnc3};
    for (int64_t k = s.walkInt32(kWalkThreeCutStartEnc); k <= bound; ++k) {
        ui.pumpMessages();
        for (int m = 0; m < 3; ++m) {
            const Text head = left(text, s.walkInt32(*keeps[m]));
            text = right(text, len(text) - int64_t{s.walkInt32(*cuts[m])}) +
                   (m == 1 ? head : reversed(head));
        }
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

bool literalRounds2(Session& s, UiPort& ui, Text& text) {
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
    const WalkDef* tails[] = {&kWalkRounds2Tail1, &kWalkRounds2Tail2, &kWalkRounds2Tail3};
    const WalkDef* cuts[] = {&kWalkRounds2Cut1, &kWalkRounds2Cut2, &kWalkRounds2Cut3};
    for (int64_t k = s.walkInt32(kWalkRounds2Start); k <= bound; ++k) {
        ui.pumpMessages();
        for (int m = 0; m < 3; ++m) {
            const Text moved = right(text, s.walkInt32(*tails[m]));
            text = (m == 1 ? moved : reversed(moved)) +
                   left(text, len(text) - int64_t{s.walkInt32(*cuts[m])});
        }
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

bool fastRounds2(Session& s, UiPort& ui, Text& text) {
    text = RelayWalkTransposeRounds2(s, ui, text);
    return !s.stopRequested();
}

using Rounds = bool (*)(Session&, UiPort&, Text&);

struct Side {
    const char* name;
    Rounds fast;
    Rounds literal;
};
constexpr Side kSides[] = {{"encrypt", &threeCutRounds, &literalThreeCut},
                           {"decrypt", &fastRounds2, &literalRounds2}};

// Texts of every length from none (the short ones raise in their first
// round, after its pump) to a few hundred characters, RoundBias and
// KeyOffset over their whole range, a stop now and then in any pump.
TEST(ThreeCutRounds, AreTheRoundByRoundLoopsStopsIncluded) {
    std::mt19937 rng(33);
    auto s = coreSession();
    int ran = 0;
    for (int i = 0; i < 150; ++i) {
        s->RoundBias = static_cast<uint8_t>(rng() % 256);
        s->KeyOffset = static_cast<uint8_t>(rng() % 256);
        const Text text = distinctText(i < 12 ? static_cast<std::size_t>(i) : 1 + rng() % 300);
        for (const Side& side : kSides) {
            const RoundOutcome literal = runOutcome(*s, side.literal, text, 0);
            const uint64_t stopPump = i % 3 == 0 ? 0 : 1 + rng() % (literal.pumps + 2);
            SCOPED_TRACE(::testing::Message()
                         << side.name << " case " << i << ": length " << text.size() << ", bias "
                         << int(s->RoundBias) << ", offset " << int(s->KeyOffset)
                         << ", stop in pump " << stopPump);
            EXPECT_EQ(runOutcome(*s, side.fast, text, stopPump),
                      runOutcome(*s, side.literal, text, stopPump));
            ran += literal.pumps > 0 && !literal.error ? 1 : 0;
        }
    }
    EXPECT_GT(ran, 200);
}

TEST(ThreeCutRounds, TheUndoRoundsGiveTheTextBack) {
    std::mt19937 rng(34);
    for (const KeyBytes& b : kKeyBytes) {
        auto s = coreSession();
        s->RoundBias = b.bias;
        s->KeyOffset = b.offset;
        for (const int n : {9, 10, 61, 400}) {
            FakeUi ui;
            const Text digits = randomDigits(rng, n);
            Text t = digits;
            ASSERT_TRUE(threeCutRounds(*s, ui, t));
            EXPECT_EQ(len(t), n);
            EXPECT_EQ(static_cast<int64_t>(ui.pumpCount()), threeCutRoundsFor(*s, n));
            ASSERT_TRUE(fastRounds2(*s, ui, t));
            EXPECT_EQ(t, digits);
        }
    }
}

// The gate is open for every length (the empty text too) and the undo starts
// where the rounds start and uses their cuts in reverse order.
TEST(ThreeCutRounds, TheGateIsOpenAndBothSidesAgree) {
    auto s = coreSession();
    EXPECT_LT(s->walk(kWalkThreeCutGateA) - s->walk(kWalkThreeCutGateB), 0);
    EXPECT_EQ(s->walkInt32(kWalkRounds2Start), s->walkInt32(kWalkThreeCutStartEnc));
    const WalkDef* cuts[] = {&kWalkThreeCutCutEnc3, &kWalkThreeCutCutEnc2, &kWalkThreeCutCutEnc1};
    const WalkDef* keeps[] = {&kWalkThreeCutKeepEnc3, &kWalkThreeCutKeepEnc2,
                              &kWalkThreeCutKeepEnc1};
    const WalkDef* tails[] = {&kWalkRounds2Tail1, &kWalkRounds2Tail2, &kWalkRounds2Tail3};
    const WalkDef* undoCuts[] = {&kWalkRounds2Cut1, &kWalkRounds2Cut2, &kWalkRounds2Cut3};
    for (int m = 0; m < 3; ++m) {
        const int32_t x = s->walkInt32(*cuts[m]);
        EXPECT_GE(x, 1);
        EXPECT_EQ(s->walkInt32(*keeps[m]), x);
        EXPECT_EQ(s->walkInt32(*tails[m]), x);
        EXPECT_EQ(s->walkInt32(*undoCuts[m]), x);
    }
}

// ---------------------------------------------------------------------------
// Number insertion

TEST(InsertNumber, TheGroupGoesInAndComesOutForEveryDigitText) {
    std::mt19937 rng(35);
    auto s = coreSession();
    FakeUi ui;
    const int32_t head = s->walkInt32(kWalkNumInsHead);
    for (const int n : {head + 5, head + 6, 11, 50, 300}) {
        for (int i = 0; i < 20; ++i) {
            const Text digits = randomDigits(rng, n);
            const Text inserted = RelayInsertNumber(*s, ui, digits);
            ASSERT_EQ(len(inserted), n + 5);
            EXPECT_EQ(left(inserted, head), left(digits, head));
            EXPECT_EQ(mid(inserted, head + 6), mid(digits, head + 1));
            for (char16_t c : inserted) {
                EXPECT_TRUE(c >= u'0' && c <= u'9') << "digits only";
            }
            EXPECT_TRUE(numberGateOpen(*s, inserted));
            EXPECT_EQ(UndoInsertNumber(*s, inserted), digits);
        }
    }
    EXPECT_EQ(ui.pumpCount(), 0u);
}

// The decrypt gate reads an empty piece against a limit of 0: open whatever
// the text holds, so the undo runs whenever the encrypt side inserted.
TEST(InsertNumber, TheDecryptGateIsOpenForEveryText) {
    auto s = coreSession();
    EXPECT_GE(s->walkInt32(kWalkNumberGateAt), 1);
    for (const Text& t : {Text(), Text(u"0"), Text(u"-99999"), Text(u"abc"), Text(40, u'9')}) {
        EXPECT_TRUE(numberGateOpen(*s, t));
    }
}

// ---------------------------------------------------------------------------
// The whole stretch

TEST(ThreeCutStretch, BothRoadsGiveTheTextBack) {
    std::mt19937 rng(36);
    for (const KeyBytes& b : kKeyBytes) {
        auto s = coreSession();
        s->RoundBias = b.bias;
        s->KeyOffset = b.offset;
        for (const int n : {9, 10, 35, 301, 1200}) {
            FakeUi ui;
            const Text digits = randomDigits(rng, n);
            Text t = digits;
            ASSERT_TRUE(threeCutStretch(*s, ui, t));
            EXPECT_EQ(len(t), n + 5);
            ASSERT_TRUE(undoThreeCutStretch(*s, ui, t));
            EXPECT_EQ(t, digits);
            EXPECT_FALSE(s->AbortOrError);
        }
    }
}

// A stop in any pump of either road ends it with the empty text, never with
// an error: a stop is the user's, not a failure to tell or count.
TEST(ThreeCutStretch, AStopInAnyPumpEndsItQuietly) {
    std::mt19937 rng(37);
    auto s = coreSession();
    const Text digits = randomDigits(rng, 60);
    using Road = bool (*)(Session&, UiPort&, Text&);
    for (Road road : {Road{&threeCutStretch}, Road{&undoThreeCutStretch}}) {
        FakeUi counter;
        Text t = digits;
        s->AbortOrError = false;
        ASSERT_TRUE(road(*s, counter, t));
        const uint64_t pumps = counter.pumpCount();
        ASSERT_GT(pumps, 0u);
        for (uint64_t stop = 1; stop <= pumps; stop += 1 + pumps / 40) {
            s->AbortOrError = false;
            FakeUi ui;
            ui.atPump(stop, [&] { s->AbortOrError = true; });
            t = digits;
            EXPECT_FALSE(road(*s, ui, t)) << stop;
            EXPECT_TRUE(t.empty());
        }
    }
    s->AbortOrError = false;
}

} // namespace
} // namespace korimaru::testing

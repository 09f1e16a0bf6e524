// The decrypt core's undo of the shuffle-and-shift rounds, run as the inner
// rounds' permutation power with the unshift applied once per character, is
// the round-by-round loop: the same text, the same pump points, the same stop
// (also on texts a damaged ciphertext brings, which hold other characters than
// digits); and round permutations of texts longer than one character's 16 bits
// of position markers.

#include "cipher/CoreStages.h"
#include "cipher/decode/UnshuffleShift.h"
#include "cipher/generated/ShuffleShiftWalks.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "support/RoundOutcome.h"
#include "transforms/numbers/FormattedGroup.h"
#include "transforms/rounds/RoundPower.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru::testing {
namespace {

// unshuffleShiftRounds step by step: each outer round a pump, the unshift of
// every position (a pump, the character, a stop test), then the inner rounds
// (a pump, three moves, a stop test); the text reversed at the end.
bool literalUnshuffle(Session& s, UiPort& ui, Text& t) {
    const int32_t bound =
        s.walkInt32(kWalkShufOuterTermDec) + s.RoundBias + s.KeyOffset + s.NumberByteA;
    const WalkDef* tails[] = {&kWalkUnshufTailDec3, &kWalkUnshufTailDec2, &kWalkUnshufTailDec1};
    const WalkDef* cuts[] = {&kWalkUnshufCutDec3, &kWalkUnshufCutDec2, &kWalkUnshufCutDec1};
    for (int32_t m = s.walkInt32(kWalkShufOuterStartDec); m <= bound; ++m) {
        ui.pumpMessages();
        Text y;
        for (int32_t i = s.walkInt32(kWalkShufStartDec); i <= len(t); ++i) {
            ui.pumpMessages();
            const double v = readNumber(CharSlot(mid(t, i, s.walkInt32(kWalkUnshufSlice))).text());
            y += CharSlot(numberText(v == s.walk(kWalkShufFixedDec) ? s.walk(kWalkShufRestore)
                                                                    : v - s.walk(kWalkShufStepDec)))
                     .text();
            if (s.stopRequested()) {
                t.clear();
                return false;
            }
        }
        t = y;
        const int32_t inner = len(t) + s.RoundBias + s.KeyOffset;
        for (int32_t j = s.walkInt32(kWalkShufInnerStartDec); j <= inner; ++j) {
            ui.pumpMessages();
            for (int c = 0; c < 3; ++c) {
                const Text moved = right(t, s.walkInt32(*tails[c]));
                const Text rest = left(t, len(t) - s.walkInt32(*cuts[c]));
                t = (c == 1 ? moved : reversed(moved)) + rest;
            }
            if (s.stopRequested()) {
                t.clear();
                return false;
            }
        }
    }
    t = reversed(t);
    return true;
}

// Digits, and now and then what a damaged text brings: signs, blanks, letters.
Text randomText(std::mt19937& rng, std::size_t n, bool damaged) {
    const Text pool = damaged ? u"0123456789- +a漢." : u"0123456789";
    Text t;
    for (std::size_t i = 0; i < n; ++i) {
        t += pool[rng() % pool.size()];
    }
    return t;
}

TEST(UnshuffleShiftPower, IsTheRoundByRoundLoop) {
    std::mt19937 rng(16);
    int ran = 0;
    for (int i = 0; i < 60; ++i) {
        auto s = coreSession();
        s->RoundBias = static_cast<uint8_t>(rng() % 40);
        s->KeyOffset = static_cast<uint8_t>(1 + rng() % 20);
        s->NumberByteA = static_cast<uint8_t>(rng() % 30);
        const Text text =
            randomText(rng, i < 8 ? static_cast<std::size_t>(i) : 1 + rng() % 250, i % 3 == 0);
        SCOPED_TRACE(::testing::Message() << "case " << i << ": length " << text.size());
        const RoundOutcome literal = runOutcome(*s, literalUnshuffle, text, 0);
        EXPECT_EQ(runOutcome(*s, unshuffleShiftRounds, text, 0), literal);
        ran += literal.finished == true ? 1 : 0;
    }
    EXPECT_GT(ran, 40);
}

TEST(UnshuffleShiftPower, AStopInAnyPumpStopsItWhereTheLoopStops) {
    std::mt19937 rng(17);
    for (int i = 0; i < 60; ++i) {
        auto s = coreSession();
        s->RoundBias = static_cast<uint8_t>(rng() % 40);
        s->NumberByteA = static_cast<uint8_t>(rng() % 30);
        const Text text = randomText(rng, 12 + rng() % 150, i % 4 == 0);
        const uint64_t pumps = runOutcome(*s, literalUnshuffle, text, 0).pumps;
        const uint64_t stopPump = rng() % 4 == 0   ? 1 + rng() % 3
                                  : rng() % 4 == 0 ? pumps
                                                   : 1 + rng() % (pumps + 2);
        SCOPED_TRACE(::testing::Message()
                     << "case " << i << ": stop in pump " << stopPump << " of " << pumps);
        EXPECT_EQ(runOutcome(*s, unshuffleShiftRounds, text, stopPump),
                  runOutcome(*s, literalUnshuffle, text, stopPump));
    }
}

// A text longer than 65,536 characters: its position markers take two texts,
// and the power is still the rounds one by one.
TEST(RoundPermutationLong, TextsPastSixteenBitsOfPositionsArePermutedExactly) {
    const TextRound round = [](const Text& t) {
        return reverseMoveCut(rotateCut(t, 7, len(t) - 7), 65530, len(t) - 65530);
    };
    std::mt19937 rng(65537);
    for (const int32_t n : {65536, 65537, 70001}) {
        Text text(static_cast<std::size_t>(n), u'\0');
        for (char16_t& c : text) {
            c = static_cast<char16_t>(u'0' + rng() % 10);
        }
        const std::optional<RoundPermutation> p = RoundPermutation::of(n, round);
        ASSERT_TRUE(p.has_value()) << n;
        Text literal = text;
        for (int r = 1; r <= 3; ++r) {
            literal = round(literal);
            EXPECT_EQ(p->applyPower(text, r), literal) << n << " " << r;
        }
    }
    // A round that repeats a character (and so drops another) has no
    // permutation, at any length.
    const TextRound lossy = [](const Text& t) { return left(t, len(t) - 1) + left(t, 1); };
    EXPECT_FALSE(RoundPermutation::of(70001, lossy).has_value());
    EXPECT_FALSE(RoundPermutation::of(300, lossy).has_value());
}

} // namespace
} // namespace korimaru::testing

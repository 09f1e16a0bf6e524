// The cores' two-move rounds, which build one round's permutation and apply
// its power, against the round-by-round loop they replace: the same texts,
// the same pump points, the same answer, the same errors, and the same stops
// whatever pump a stop comes in, over the whole range of RoundBias and
// KeyChecksumValue.

#include "cipher/CoreFrame.h"
#include "cipher/decode/SliceAndField.h"
#include "cipher/encode/SliceAndField.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "runtime/Number.h"
#include "support/CodesSession.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru::testing {
namespace {

// ---------------------------------------------------------------------------
// The definition: every round lets the window breathe, cuts the text four
// times, and tests the stop flags.

bool literalRounds(Session& s, UiPort& ui, Text& text) {
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundEnc), s.KeyChecksumValue));
    const int32_t c1 = s.walkInt32(kWalkTwoMoveCut1Enc);
    const int32_t g1 = s.walkInt32(kWalkTwoMoveKeep1Enc);
    const int32_t c2 = s.walkInt32(kWalkTwoMoveCut2Enc);
    const int32_t g2 = s.walkInt32(kWalkTwoMoveKeep2Enc);
    for (int64_t i = s.walkInt32(kWalkTwoMoveStartEnc); i <= bound; ++i) {
        ui.pumpMessages();
        text = right(text, len(text) - int64_t{g1}) + reversed(left(text, c1));
        text = right(text, len(text) - int64_t{g2}) + left(text, c2);
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

bool literalUndoRounds(Session& s, UiPort& ui, Text& text) {
    const AltTableStretch stretch(s);
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundDec), s.KeyChecksumValue));
    const int32_t d1 = s.walkInt32(kWalkTwoMoveCut1Dec);
    const int32_t h1 = s.walkInt32(kWalkTwoMoveKeep1Dec);
    const int32_t d2 = s.walkInt32(kWalkTwoMoveCut2Dec);
    const int32_t h2 = s.walkInt32(kWalkTwoMoveKeep2Dec);
    for (int64_t j = s.walkInt32(kWalkTwoMoveStartDec); j <= bound; ++j) {
        ui.pumpMessages();
        text = right(text, d2) + left(text, len(text) - int64_t{h2});
        text = reversed(right(text, d1)) + left(text, len(text) - int64_t{h1});
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

using Rounds = bool (*)(Session&, UiPort&, Text&);

// ---------------------------------------------------------------------------

struct KeyValues {
    uint8_t roundBias;
    int16_t checksum;
};

// RoundBias over its whole range; KeyChecksumValue mostly near the small
// figures most key codes give (so that some cases run no round at all), now
// and then anywhere in its 16 bits.
KeyValues randomValues(std::mt19937& rng) {
    const auto bias = static_cast<uint8_t>(rng() % 256);
    const int32_t checksum = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 65536) - 32768
                                            : static_cast<int32_t>(rng() % 800) - 400;
    return {bias, static_cast<int16_t>(checksum)};
}

// Distinct characters, so that any two orders differ.
Text distinctText(std::size_t n) {
    Text t;
    for (std::size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(0x3400 + i);
    }
    return t;
}

// What one run did: its answer and text, or the error it raised, and the
// pumps it passed and the flags it left.
struct Outcome {
    std::optional<bool> finished;
    Text text;
    std::optional<ErrorKind> error;
    uint64_t pumps = 0;
    bool abortOrError = false;
    LongDigits longDigits = LongDigits::Ordinary;

    bool operator==(const Outcome&) const = default;
};

// One run on the shared session, its flags cleared, with a fresh window that
// presses the stop button in pump `stopPump` (none when 0).
Outcome run(Session& s, Rounds rounds, const Text& text, uint64_t stopPump) {
    s.AbortOrError = false;
    s.UserStop = false;
    FakeUi ui;
    if (stopPump != 0) {
        ui.atPump(stopPump, [&s] {
            s.AbortOrError = true;
            s.UserStop = true;
        });
    }
    Outcome o;
    o.text = text;
    try {
        o.finished = rounds(s, ui, o.text);
    } catch (const RuntimeError& e) {
        o.error = e.kind();
    }
    o.pumps = ui.pumpCount();
    o.abortOrError = s.AbortOrError;
    o.longDigits = s.LongDigitsInForce;
    return o;
}

void expectSame(const Outcome& fast, const Outcome& literal) {
    EXPECT_EQ(fast.finished, literal.finished);
    EXPECT_EQ(fast.error, literal.error);
    if (!literal.error) {
        // After an error the caller drops the text (the loop may have cut it
        // halfway through a round).
        EXPECT_EQ(fast.text, literal.text);
    }
    EXPECT_EQ(fast.pumps, literal.pumps);
    EXPECT_EQ(fast.abortOrError, literal.abortOrError);
    EXPECT_EQ(fast.longDigits, literal.longDigits);
}

struct Side {
    const char* name;
    Rounds fast;
    Rounds literal;
};
constexpr Side kSides[] = {{"encrypt", &twoMoveRounds, &literalRounds},
                           {"decrypt", &undoTwoMoveRounds, &literalUndoRounds}};

class TwoMoveRoundsPower : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = codesSession();

    void set(const KeyValues& v) {
        s->RoundBias = v.roundBias;
        s->KeyChecksumValue = v.checksum;
    }
};

// Texts of every length from none to a few hundred characters: the short
// ones raise at their first round (after its pump), as the cuts do.
TEST_F(TwoMoveRoundsPower, IsTheRoundByRoundLoop) {
    std::mt19937 rng(21);
    int ran = 0;
    for (int i = 0; i < 160; ++i) {
        const KeyValues v = randomValues(rng);
        const Text text = distinctText(i < 16 ? static_cast<std::size_t>(i) : 1 + rng() % 300);
        set(v);
        for (const Side& side : kSides) {
            SCOPED_TRACE(::testing::Message()
                         << side.name << " case " << i << ": length " << text.size() << ", bias "
                         << int(v.roundBias) << ", checksum " << v.checksum);
            const Outcome literal = run(*s, side.literal, text, 0);
            expectSame(run(*s, side.fast, text, 0), literal);
            ran += literal.pumps > 0 && !literal.error ? 1 : 0;
        }
    }
    EXPECT_GT(ran, 100); // most cases really ran rounds
}

TEST_F(TwoMoveRoundsPower, AStopInAnyPumpStopsItWhereTheLoopStops) {
    std::mt19937 rng(22);
    for (int i = 0; i < 120; ++i) {
        const KeyValues v = randomValues(rng);
        const Text text = distinctText(12 + rng() % 200);
        set(v);
        for (const Side& side : kSides) {
            const uint64_t pumps = run(*s, side.literal, text, 0).pumps;
            // Now and then a stop in the first pumps, or in the last.
            const uint64_t stopPump = rng() % 4 == 0   ? 1 + rng() % 3
                                      : rng() % 4 == 0 ? pumps
                                                       : 1 + rng() % (pumps + 2);
            SCOPED_TRACE(::testing::Message()
                         << side.name << " case " << i << ": stop in pump " << stopPump << " of "
                         << pumps << ", bias " << int(v.roundBias) << ", checksum " << v.checksum);
            const Outcome literal = run(*s, side.literal, text, stopPump);
            expectSame(run(*s, side.fast, text, stopPump), literal);
        }
    }
}

// A stop flag already set when the rounds begin ends them after the first
// round; with no round to run they finish, as the loop does.
TEST_F(TwoMoveRoundsPower, AFlagSetBeforehandStopsAfterTheFirstRoundOnly) {
    const Text text = distinctText(60);
    for (const int16_t checksum : {int16_t{-32768}, int16_t{0}, int16_t{32767}}) {
        set({255, checksum});
        for (const Side& side : kSides) {
            SCOPED_TRACE(::testing::Message() << side.name << " checksum " << checksum);
            for (Rounds rounds : {side.fast, side.literal}) {
                FakeUi ui;
                s->AbortOrError = true;
                Text t = text;
                const bool finished = rounds(*s, ui, t);
                EXPECT_EQ(finished, checksum < 0);
                EXPECT_EQ(ui.pumpCount(), checksum < 0 ? 0u : 1u);
            }
        }
    }
}

} // namespace
} // namespace korimaru::testing

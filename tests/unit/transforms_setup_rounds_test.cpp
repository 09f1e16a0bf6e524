// The two round loops of the key-code setup, ShuffleRounds2 and
// WalkTransposeArgs5, against a literal round-by-round reading of their
// definitions: the bound and the first round from their walks, then every
// round with its pump, its cuts in their order and its stop test. The program
// runs the rounds as a permutation's power; the reading runs them one by one,
// so a cut dropped, swapped or miscounted, or a round too many, shows as
// another text, another count of pumps or another error.

#include "runtime/Number.h"
#include "support/RoundOutcome.h"
#include "support/StartedSession.h"
#include "transforms/generated/ShuffleRounds2Walks.h"
#include "transforms/generated/WalkTransposeArgs5Walks.h"
#include "transforms/rounds/ShuffleRounds2.h"
#include "transforms/rounds/WalkTransposeArgs5.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::distinctText;
using testing::FakeUi;
using testing::RoundOutcome;
using testing::runOutcome;
using testing::targetSession;

// ---- The definitions, literally ---------------------------------------------

// Round limits and cuts of the two-cut shuffle. Every walk value is read
// afresh where the definition reads it.
Text literalShuffleRounds2(Session& s, UiPort& ui, const Text& text, uint8_t b) {
    Text t = text;
    const int64_t offset = s.walkInt32(kWalkShuffle2BoundOffset);
    const int64_t p1 = s.walkInt32(kWalkShuffle2P1);
    const int64_t p2 = s.walkInt32(kWalkShuffle2P2);
    const int64_t p3 = s.walkInt32(kWalkShuffle2P3);
    const int64_t p4 = s.walkInt32(kWalkShuffle2P4);
    const int64_t bound = (p1 + p2) * (p3 * p4) + (int64_t{len(text)} + b) + offset;
    const int64_t start = s.walkInt32(kWalkShuffle2Start);
    for (int64_t i = start; i <= bound; ++i) {
        ui.pumpMessages();
        // Cut 1, the rotation cut.
        const int32_t rotateDrop = s.walkInt32(kWalkShuffle2RotateDrop);
        const int32_t rotateTake = s.walkInt32(kWalkShuffle2RotateTake);
        t = right(t, int64_t{len(t)} - rotateDrop) + left(t, rotateTake);
        // Cut 2, the reverse-move cut, on what cut 1 left.
        const int32_t reverseDrop = s.walkInt32(kWalkShuffle2ReverseDrop);
        const int32_t reverseTake = s.walkInt32(kWalkShuffle2ReverseTake);
        t = right(t, int64_t{len(t)} - reverseDrop) + reversed(left(t, reverseTake));
        if (s.AbortOrError || s.QuitRequested) {
            return {};
        }
    }
    return t;
}

// One head move: the text less its first `skip` characters (the whole text
// for a skip below 0), then its first `head` characters, reversed when asked.
Text move(const Text& t, int64_t skip, int64_t head, bool reverse) {
    const Text tail = skip < 0 ? t : right(t, int64_t{len(t)} - skip);
    return tail + (reverse ? reversed(left(t, head)) : left(t, head));
}

Text literalWalkTransposeArgs5(Session& s, UiPort& ui, const Text& text, uint8_t byteCount,
                               int32_t longCount) {
    Text t = text;
    const int64_t bound = int64_t{len(text)} + byteCount + longCount;
    const int64_t start = s.walkInt32(kWalkArgs5Start);
    for (int64_t i = start; i <= bound; ++i) {
        ui.pumpMessages();
        t = move(t, s.walkInt32(kWalkArgs5Skip1), s.walkInt32(kWalkArgs5Head1), true);
        t = move(t, s.walkInt32(kWalkArgs5Skip2), s.walkInt32(kWalkArgs5Head2), false);
        t = move(t, 1 + int64_t{s.walkInt32(kWalkArgs5Skip3)}, 3, true);
        t = move(t, s.walkInt32(kWalkArgs5Skip4), s.walkInt32(kWalkArgs5Head4), false);
        if (s.AbortOrError || s.QuitRequested) {
            return {};
        }
    }
    return t;
}

// ---- The checks -------------------------------------------------------------

using Loop = std::function<Text(Session&, UiPort&, const Text&)>;

RoundOutcome outcomeOf(Session& s, const Loop& loop, const Text& text, uint64_t stopPump) {
    return runOutcome(
        s,
        [&](Session& ss, UiPort& ui, Text& t) {
            t = loop(ss, ui, t);
            return true;
        },
        text, stopPump);
}

struct Case {
    Text text;
    Loop program;
    Loop literal;
    std::string name;
};

class SetupRounds : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = targetSession();
    std::mt19937_64 rng{2602};

    int draw(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Random cases: lengths from the empty text (a cut longer than the text
    // raises in the first round) up to a few hundred characters, every byte
    // count, and for WalkTransposeArgs5 every count the setup can pass.
    std::vector<Case> randomCases(int count) {
        std::vector<Case> cases;
        for (int n = 0; n < count; ++n) {
            const Text text = distinctText(static_cast<std::size_t>(n < 12 ? n : draw(0, 300)));
            const auto b = static_cast<uint8_t>(draw(0, 255));
            const int32_t c = draw(-27, 9);
            const std::string lengths =
                " length " + std::to_string(len(text)) + " b " + std::to_string(b);
            cases.push_back({text,
                             [b](Session& ss, UiPort& ui, const Text& t) {
                                 return ShuffleRounds2(ss, ui, t, b);
                             },
                             [b](Session& ss, UiPort& ui, const Text& t) {
                                 return literalShuffleRounds2(ss, ui, t, b);
                             },
                             "ShuffleRounds2" + lengths});
            cases.push_back({text,
                             [b, c](Session& ss, UiPort& ui, const Text& t) {
                                 return WalkTransposeArgs5(ss, ui, t, b, c);
                             },
                             [b, c](Session& ss, UiPort& ui, const Text& t) {
                                 return literalWalkTransposeArgs5(ss, ui, t, b, c);
                             },
                             "WalkTransposeArgs5" + lengths + " count " + std::to_string(c)});
        }
        return cases;
    }
};

TEST_F(SetupRounds, EveryRoundAsTheDefinitionReadsIt) {
    int moved = 0;
    for (const Case& c : randomCases(150)) {
        const RoundOutcome literal = outcomeOf(*s, c.literal, c.text, 0);
        const RoundOutcome program = outcomeOf(*s, c.program, c.text, 0);
        EXPECT_EQ(program, literal) << c.name;
        moved += !literal.error && literal.text != c.text;
    }
    // Nearly every case runs rounds that move characters; the few short
    // texts raise, run no round or come round to where they began.
    EXPECT_GT(moved, 270);
}

// A stop pressed in any round: that round's cuts are made, then the empty
// text, with no further pump.
TEST_F(SetupRounds, AStopInAnyRoundEndsItWithTheEmptyText) {
    for (const Case& c : randomCases(40)) {
        const RoundOutcome whole = outcomeOf(*s, c.literal, c.text, 0);
        if (whole.error || whole.pumps == 0) {
            continue;
        }
        for (uint64_t pump : {uint64_t{1}, whole.pumps / 2 + 1, whole.pumps}) {
            const RoundOutcome literal = outcomeOf(*s, c.literal, c.text, pump);
            EXPECT_EQ(literal.text, u"") << c.name;
            EXPECT_EQ(literal.pumps, pump) << c.name;
            EXPECT_EQ(outcomeOf(*s, c.program, c.text, pump), literal)
                << c.name << " stop " << pump;
        }
    }
}

// A flag already set: with no round to run it is never tested and the text
// comes back; with rounds to run the first round runs, then the empty text.
TEST_F(SetupRounds, AFlagSetOnEntryIsTestedOnlyAfterARound) {
    struct FlagCase {
        Text text;
        uint8_t b;
        int32_t count;
        bool runsRounds;
    };
    // Two characters, no byte count and the lowest count: the bound lies
    // below the first round of both loops.
    const FlagCase cases[] = {{distinctText(2), 0, -27, false}, {distinctText(40), 60, 0, true}};
    for (const FlagCase& c : cases) {
        const Loop loops[] = {
            [&c](Session& ss, UiPort& ui, const Text& t) { return ShuffleRounds2(ss, ui, t, c.b); },
            [&c](Session& ss, UiPort& ui, const Text& t) {
                return WalkTransposeArgs5(ss, ui, t, c.b, c.count);
            }};
        for (const Loop& loop : loops) {
            for (const bool quit : {false, true}) {
                FakeUi ui;
                (quit ? s->QuitRequested : s->AbortOrError) = true;
                const Text result = loop(*s, ui, c.text);
                s->AbortOrError = false;
                s->QuitRequested = false;
                EXPECT_EQ(result, c.runsRounds ? Text() : c.text) << len(c.text) << quit;
                EXPECT_EQ(ui.pumpCount(), c.runsRounds ? 1u : 0u) << len(c.text) << quit;
            }
        }
    }
}

} // namespace
} // namespace korimaru

// The encrypt core's closing stretch (the closing split, ShuffleRounds4, the
// closing cut rounds and the final key-code transposition) and the decrypt
// core's first stretch, which undoes it: the walk values the pair needs, the
// round loops (run as permutation powers) against the literal loops they
// replace, the round trip, and stops that end the stretch quietly.

#include "cipher/decode/ClosingUndo.h"
#include "cipher/encode/ClosingStretch.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "support/RoundOutcome.h"
#include "transforms/generated/ClosingWalks.h"
#include "transforms/rounds/ShuffleRounds4.h"
#include "transforms/rounds/UnshuffleRounds4.h"
#include "transforms/rounds/WalkTransposeArgs4.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

// ---------------------------------------------------------------------------
// The loops as their definitions read: every round a pump, its cuts one after
// the other, then a test of the stop flags; the empty text after a stop.

Text literalShuffle4(Session& s, UiPort& ui, const Text& text) {
    for (int i = 0; i < 12; ++i) {
        ui.pumpMessages(); // the decoy warm-up: pumps, no stop test
    }
    Text t = text;
    const int32_t bound = addInt32(len(t), s.ShuffleExtraRounds);
    for (int64_t i = s.walkInt32(kWalkShuffle4StartEnc); i <= bound; ++i) {
        ui.pumpMessages();
        if (s.walk(kWalkShuffle4Gate) > 0) {
            t = right(t, len(t) - int64_t{s.walkInt32(kWalkShuffle4Drop1)}) +
                reversed(left(t, s.walkInt32(kWalkShuffle4Take1)));
        }
        t = right(t, len(t) - int64_t{s.walkInt32(kWalkShuffle4Drop2)}) +
            left(t, s.walkInt32(kWalkShuffle4Take2));
        t = right(t, len(t) - int64_t{s.walkInt32(kWalkShuffle4Drop3)}) +
            reversed(left(t, s.walkInt32(kWalkShuffle4Take3)));
        t = right(t, len(t) - int64_t{s.walkInt32(kWalkShuffle4Drop4)}) +
            left(t, s.walkInt32(kWalkShuffle4Take4));
        if (s.stopRequested()) {
            return {};
        }
    }
    return t;
}

// The decrypt side's move: the last r characters (reversed when asked) in
// front of the first Len - d.
Text literalMove(const Text& t, const WalkDef& r, const WalkDef& d, bool reverse, Session& s) {
    const Text tail = right(t, s.walkInt32(r));
    return (reverse ? reversed(tail) : tail) + left(t, len(t) - int64_t{s.walkInt32(d)});
}

Text literalUnshuffle4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t b1,
                       uint8_t b2) {
    Text t = text;
    const int32_t bound = addInt32(
        addInt32(addInt32(addInt32(addInt32(len(t), s.RoundBias), s.KeyOffset), count), b1), b2);
    for (int64_t k = s.walkInt32(kWalkUnshuffle4Start); k <= bound; ++k) {
        ui.pumpMessages();
        if (s.walk(kWalkUnshuffle4Gate) > count) {
            t = literalMove(t, kWalkUnshuffle4Tail1, kWalkUnshuffle4Cut1, false, s);
        }
        t = literalMove(t, kWalkUnshuffle4Tail2, kWalkUnshuffle4Cut2, true, s);
        t = literalMove(t, kWalkUnshuffle4Tail3, kWalkUnshuffle4Cut3, false, s);
        t = literalMove(t, kWalkUnshuffle4Tail4, kWalkUnshuffle4Cut4, true, s);
        if (s.stopRequested()) {
            return {};
        }
    }
    return t;
}

Text literalClosingCuts(Session& s, UiPort& ui, const Text& text, uint8_t klb) {
    Text t = text;
    const int32_t bound =
        toInt32(s.walk(kWalkCloseD1) * s.walk(kWalkCloseD2) * s.walk(kWalkCloseESum) + klb);
    for (int64_t j = s.walkInt32(kWalkCloseStart); j <= bound; ++j) {
        ui.pumpMessages();
        t = right(t, len(t) - int64_t{s.walkInt32(kWalkCloseRotateCut)}) +
            left(t, s.walkInt32(kWalkCloseRotateKeep));
        t = right(t, len(t) - int64_t{s.walkInt32(kWalkCloseReverseCut)}) +
            reversed(left(t, s.walkInt32(kWalkCloseReverseKeep)));
        if (s.stopRequested()) {
            return {};
        }
    }
    return t;
}

Text literalArgs4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t byte) {
    Text t = text;
    const int32_t bound = addInt32(addInt32(s.walkInt32(kWalkCloseUndoBound), count), byte);
    for (int64_t i = s.walkInt32(kWalkCloseUndoStart); i <= bound; ++i) {
        ui.pumpMessages();
        if (s.walk(kWalkCloseUndoGuard) > count) {
            t = literalMove(t, kWalkCloseUndoTail1, kWalkCloseUndoCut1, true, s);
        }
        t = literalMove(t, kWalkCloseUndoTail2, kWalkCloseUndoCut2, false, s);
        if (s.stopRequested()) {
            return {};
        }
    }
    return t;
}

// ---------------------------------------------------------------------------

using Loop = std::function<Text(Session&, UiPort&, const Text&)>;

struct Values {
    uint8_t roundBias;
    uint8_t keyOffset;
    uint8_t keyLength;
    int32_t count; // the 32-bit count of the decrypt loops (the core passes 0)
};

// A loop as a step of RoundOutcome.h: false when a stop ended it.
RoundStep stepOf(Loop loop) {
    return [loop = std::move(loop)](Session& s, UiPort& ui, Text& t) {
        t = loop(s, ui, t);
        return !s.stopRequested();
    };
}

struct Pair {
    const char* name;
    std::function<Loop(const Values&)> fast;
    std::function<Loop(const Values&)> literal;
};

const Pair kLoops[] = {
    {"ShuffleRounds4", [](const Values&) -> Loop { return ShuffleRounds4; },
     [](const Values&) -> Loop { return literalShuffle4; }},
    {"UnshuffleRounds4",
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             return UnshuffleRounds4(s, ui, t, v.count, 0, v.keyLength);
         };
     },
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             return literalUnshuffle4(s, ui, t, v.count, 0, v.keyLength);
         };
     }},
    {"closing cut rounds",
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             Text u = t;
             return closingCutRounds(s, ui, u, v.keyLength) ? u : Text();
         };
     },
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             return literalClosingCuts(s, ui, t, v.keyLength);
         };
     }},
    {"WalkTransposeArgs4",
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             return WalkTransposeArgs4(s, ui, t, v.count, v.keyLength);
         };
     },
     [](const Values& v) -> Loop {
         return [v](Session& s, UiPort& ui, const Text& t) {
             return literalArgs4(s, ui, t, v.count, v.keyLength);
         };
     }},
};

Values randomValues(std::mt19937& rng) {
    Values v{};
    v.roundBias = static_cast<uint8_t>(rng() % 256);
    v.keyOffset = static_cast<uint8_t>(rng() % 256);
    v.keyLength = static_cast<uint8_t>(5 + rng() % 34);
    // Mostly the 0 the core passes; now and then a count that shuts a gate or
    // lowers the bound below the first round.
    v.count = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 2000) - 1500 : 0;
    return v;
}

void applyValues(Session& s, const Values& v) {
    s.RoundBias = v.roundBias;
    s.KeyOffset = v.keyOffset;
    s.ShuffleExtraRounds = shuffleExtraRounds(s, v.keyLength);
}

// ---------------------------------------------------------------------------

// Every value the pair shares is one planned value, and every gate is open.
TEST(ClosingWalks, TheTwoSidesAgreeAndEveryGateIsOpen) {
    auto s = coreSession();
    EXPECT_TRUE(closingSplitTestHolds(*s));
    EXPECT_GT(s->walk(kWalkShuffle4Gate), 0);
    EXPECT_GT(s->walk(kWalkUnshuffle4Gate), 0);
    EXPECT_GT(s->walk(kWalkCloseUndoGuard), 0);

    const int32_t start = s->walkInt32(kWalkShuffle4StartEnc);
    EXPECT_GE(start, 0);
    EXPECT_EQ(s->walkInt32(kWalkUnshuffle4Start), start);
    const WalkDef* drops[] = {&kWalkShuffle4Drop1, &kWalkShuffle4Drop2, &kWalkShuffle4Drop3,
                              &kWalkShuffle4Drop4};
    const WalkDef* takes[] = {&kWalkShuffle4Take1, &kWalkShuffle4Take2, &kWalkShuffle4Take3,
                              &kWalkShuffle4Take4};
    // Unshuffle move m undoes shuffle cut 5 - m.
    const WalkDef* tails[] = {&kWalkUnshuffle4Tail4, &kWalkUnshuffle4Tail3, &kWalkUnshuffle4Tail2,
                              &kWalkUnshuffle4Tail1};
    const WalkDef* cuts[] = {&kWalkUnshuffle4Cut4, &kWalkUnshuffle4Cut3, &kWalkUnshuffle4Cut2,
                             &kWalkUnshuffle4Cut1};
    for (int k = 0; k < 4; ++k) {
        const int32_t m = s->walkInt32(*drops[k]);
        EXPECT_GE(m, 1) << k;
        EXPECT_LE(m, 9) << k;
        EXPECT_EQ(s->walkInt32(*takes[k]), m) << k;
        EXPECT_EQ(s->walkInt32(*tails[k]), m) << k;
        EXPECT_EQ(s->walkInt32(*cuts[k]), m) << k;
    }

    const int32_t rotate = s->walkInt32(kWalkCloseRotateCut);
    const int32_t reverse = s->walkInt32(kWalkCloseReverseCut);
    for (int32_t v : {rotate, reverse}) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 9);
    }
    EXPECT_EQ(s->walkInt32(kWalkCloseRotateKeep), rotate);
    EXPECT_EQ(s->walkInt32(kWalkCloseUndoTail2), rotate);
    EXPECT_EQ(s->walkInt32(kWalkCloseUndoCut2), rotate);
    EXPECT_EQ(s->walkInt32(kWalkCloseReverseKeep), reverse);
    EXPECT_EQ(s->walkInt32(kWalkCloseUndoTail1), reverse);
    EXPECT_EQ(s->walkInt32(kWalkCloseUndoCut1), reverse);

    // As many rounds on both sides for every key length.
    for (int klb = 0; klb <= 255; ++klb) {
        const auto b = static_cast<uint8_t>(klb);
        EXPECT_EQ(int64_t{closingCutBound(*s, b)} - closingCutStart(*s),
                  int64_t{s->walkInt32(kWalkCloseUndoBound)} + b -
                      s->walkInt32(kWalkCloseUndoStart));
    }
    EXPECT_LE(s->walkInt32(kWalkCloseUndoBound), 999);
}

TEST(ClosingRounds, ThePermutationPowersAreTheLiteralLoops) {
    auto s = coreSession();
    std::mt19937 rng(152);
    int ran = 0;
    for (int i = 0; i < 120; ++i) {
        const Values v = randomValues(rng);
        applyValues(*s, v);
        const Text text = distinctText(i < 14 ? static_cast<std::size_t>(i) : 1 + rng() % 400);
        for (const Pair& p : kLoops) {
            SCOPED_TRACE(::testing::Message()
                         << p.name << " case " << i << ": length " << text.size() << ", bias "
                         << int(v.roundBias) << ", offset " << int(v.keyOffset) << ", key length "
                         << int(v.keyLength) << ", count " << v.count);
            const RoundOutcome literal = runOutcome(*s, stepOf(p.literal(v)), text, 0);
            EXPECT_EQ(runOutcome(*s, stepOf(p.fast(v)), text, 0), literal);
            ran += literal.error ? 0 : 1;
        }
    }
    EXPECT_GT(ran, 300);
}

TEST(ClosingRounds, AStopInAnyPumpEndsThemWhereTheLiteralLoopsEnd) {
    auto s = coreSession();
    std::mt19937 rng(153);
    for (int i = 0; i < 80; ++i) {
        const Values v = randomValues(rng);
        applyValues(*s, v);
        const Text text = distinctText(10 + rng() % 300);
        for (const Pair& p : kLoops) {
            const uint64_t pumps = runOutcome(*s, stepOf(p.literal(v)), text, 0).pumps;
            const uint64_t stopPump = rng() % 4 == 0   ? 1 + rng() % 14
                                      : rng() % 4 == 0 ? pumps
                                                       : 1 + rng() % (pumps + 2);
            SCOPED_TRACE(::testing::Message() << p.name << " case " << i << ": stop in pump "
                                              << stopPump << " of " << pumps);
            EXPECT_EQ(runOutcome(*s, stepOf(p.fast(v)), text, stopPump),
                      runOutcome(*s, stepOf(p.literal(v)), text, stopPump));
        }
    }
}

// Random digit texts and random texts of many characters (the stretch gets
// digits and, once the run markers stand before it, other characters too),
// over the whole range of the key bytes, key codes of every length.
TEST(ClosingStretch, TheDecryptStretchGivesTheTextBack) {
    std::mt19937 rng(154);
    for (int i = 0; i < 60; ++i) {
        Text key;
        const int keyLength = 7 + static_cast<int>(rng() % 32);
        for (int k = 0; k < keyLength; ++k) {
            key += static_cast<char16_t>(i % 2 == 0 ? u'!' + rng() % 94 : 0x4E00 + rng() % 0x5000);
        }
        auto s = coreSession(key);
        s->RoundBias = static_cast<uint8_t>(i == 0 ? 255 : rng() % 256);
        s->KeyOffset = static_cast<uint8_t>(i == 0 ? 255 : rng() % 256);
        const int n = 20 + static_cast<int>(rng() % 900);
        const Text plain =
            i % 3 == 0 ? distinctText(static_cast<std::size_t>(n)) : randomDigits(rng, n);
        const auto klb = static_cast<uint8_t>(keyLength);
        SCOPED_TRACE(::testing::Message()
                     << "case " << i << ": length " << n << ", key length " << keyLength
                     << ", bias " << int(s->RoundBias) << ", offset " << int(s->KeyOffset));
        FakeUi ui;
        Text t = plain;
        ASSERT_TRUE(encodeClosing(*s, ui, t, klb));
        EXPECT_FALSE(s->stopRequested());
        // Computed in 32 bits: 255 + 255 + a key length encrypts (no overflow).
        EXPECT_EQ(s->ShuffleExtraRounds, int32_t{s->RoundBias} + s->KeyOffset + keyLength);
        EXPECT_EQ(len(t), len(plain));
        EXPECT_NE(t, plain);
        ASSERT_TRUE(decodeClosing(*s, ui, t, klb));
        EXPECT_EQ(t, plain);
    }
}

// A key code one character longer changes the closing rounds' count on both
// sides alike; with another length on the decrypt side the text is not given
// back.
TEST(ClosingStretch, AnotherKeyLengthDoesNotGiveTheTextBack) {
    std::mt19937 rng(155);
    auto s = coreSession();
    const Text plain = randomDigits(rng, 300);
    const auto klb = static_cast<uint8_t>(len(s->KeyCode));
    FakeUi ui;
    Text t = plain;
    ASSERT_TRUE(encodeClosing(*s, ui, t, klb));
    Text other = t;
    ASSERT_TRUE(decodeClosing(*s, ui, other, static_cast<uint8_t>(klb + 1)));
    EXPECT_NE(other, plain);
}

// A stop anywhere in the stretch ends it quietly: no error for a cut that
// would get the empty text, the flags left set, the text dropped (or, in the
// final key-code transposition, the empty text the core returns).
TEST(ClosingStretch, AStopAnywhereEndsItWithoutAnError) {
    std::mt19937 rng(156);
    auto s = coreSession();
    const auto klb = static_cast<uint8_t>(len(s->KeyCode));
    const Text plain = randomDigits(rng, 250);
    const std::function<bool(Session&, UiPort&, Text&)> sides[] = {
        [klb](Session& ss, UiPort& ui, Text& t) { return encodeClosing(ss, ui, t, klb); },
        [klb](Session& ss, UiPort& ui, Text& t) { return decodeClosing(ss, ui, t, klb); }};
    Text cipher = plain;
    {
        FakeUi ui;
        ASSERT_TRUE(encodeClosing(*s, ui, cipher, klb));
    }
    for (int side = 0; side < 2; ++side) {
        const Text input = side == 0 ? plain : cipher;
        s->AbortOrError = false;
        s->UserStop = false;
        FakeUi all;
        Text t = input;
        ASSERT_TRUE(sides[side](*s, all, t));
        const uint64_t pumps = all.pumpCount();
        for (int i = 0; i < 40; ++i) {
            const uint64_t stopPump = i < 20 ? 1 + rng() % 40 : 1 + rng() % pumps;
            s->AbortOrError = false;
            s->UserStop = false;
            FakeUi ui;
            ui.atPump(stopPump, [&] {
                s->AbortOrError = true;
                s->UserStop = true;
            });
            Text u = input;
            bool finished = false;
            ASSERT_NO_THROW(finished = sides[side](*s, ui, u))
                << "side " << side << ", stop in pump " << stopPump;
            EXPECT_TRUE(s->stopRequested());
            if (finished) {
                EXPECT_EQ(u, Text()) << "side " << side << ", stop in pump " << stopPump;
            }
        }
    }
}

// A text that is no ciphertext of this key (too short for the cuts) raises a
// run-time error, which the decrypt core takes for a wrong key.
TEST(ClosingStretch, ATextTooShortForTheCutsRaises) {
    auto s = coreSession();
    const auto klb = static_cast<uint8_t>(len(s->KeyCode));
    for (const Text& bad : {Text(), Text(u"12"), Text(u"1234")}) {
        FakeUi ui;
        Text t = bad;
        EXPECT_THROW(decodeClosing(*s, ui, t, klb), RuntimeError) << toUtf8(bad);
    }
}

} // namespace
} // namespace korimaru::testing

// InsertNumberRounds and UndoInsertNumberRounds, with their relay chains and
// the core steps that call them: each forward round against the definition's
// round worked out from the planned values, the undo over random digit texts
// and every key byte, and the stops.

#include "cipher/decode/FiveStreamMerge.h"
#include "cipher/encode/FiveStreamSplit.h"
#include "generated/NumberRoundsPlan.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "transforms/numbers/NumberRounds.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

const NumberRoundsPlanValues& P = NumberRoundsPlan;

// The number a round puts in front: the last digit of NumberByteA picks the
// case whose value it is (cases 1 and 2 hold three values, 3 and 4 two).
int caseNumber(uint8_t numberByteA) {
    const std::array<int32_t, 10> values = {
        P.NumRoundCase1, P.NumRoundCase2, P.NumRoundCase3, P.NumRoundCase4, P.NumRoundCase5,
        P.NumRoundCase6, P.NumRoundCase7, P.NumRoundCase8, P.NumRoundCase9, P.NumRoundCase10};
    const std::array<int32_t, 10> numbers = {
        P.NumRoundNumber1, P.NumRoundNumber1, P.NumRoundNumber1, P.NumRoundNumber2,
        P.NumRoundNumber2, P.NumRoundNumber2, P.NumRoundNumber3, P.NumRoundNumber3,
        P.NumRoundNumber4, P.NumRoundNumber4};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == numberByteA % 10) {
            return numbers[i];
        }
    }
    ADD_FAILURE() << "no case holds " << numberByteA % 10;
    return 0;
}

// One forward round as the definition gives it: Q in front; the first m
// characters' number times f written through the pattern of eight pieces in
// place of the first k; three cuts (reverse-move, rotation, reverse-move).
Text definitionRound(const Text& text, uint8_t numberByteA) {
    Text pattern;
    for (int i = 0; i < 8; ++i) {
        pattern += numberText(P.NumRoundPiece);
    }
    const Text s1 = numberText(caseNumber(numberByteA)) + text;
    const double head = readNumber(left(s1, P.NumRoundHead)) * P.NumRoundFactor;
    Text t = formatNumber(head, pattern) + right(s1, len(s1) - int64_t{P.NumRoundHead});
    const std::array<int32_t, 3> cuts = {P.NumRoundCut1, P.NumRoundCut2, P.NumRoundCut3};
    for (std::size_t c = 0; c < 3; ++c) {
        const Text moved = left(t, cuts[c]);
        t = right(t, len(t) - int64_t{cuts[c]}) + (c == 1 ? moved : reversed(moved));
    }
    return t;
}

int64_t definitionRounds(const Session& s) {
    return int64_t{s.RoundBias} + s.KeyOffset + P.NumRoundTerm - P.NumRoundStart + 1;
}

struct KeyBytes {
    uint8_t bias;
    uint8_t offset;
};
const KeyBytes kKeyBytes[] = {{0, 0}, {17, 5}, {255, 255}, {3, 200}};

TEST(NumberRounds, EveryRoundIsTheDefinitionsRound) {
    std::mt19937 rng(1301);
    for (const KeyBytes& b : kKeyBytes) {
        for (int numberByteA = 0; numberByteA < 256; numberByteA += 23) {
            auto s = coreSession();
            s->RoundBias = b.bias;
            s->KeyOffset = b.offset;
            s->NumberByteA = static_cast<uint8_t>(numberByteA);
            const Text digits = randomDigits(rng, std::uniform_int_distribution<int>(8, 300)(rng));
            Text expected = digits;
            for (int64_t r = 0; r < definitionRounds(*s); ++r) {
                expected = definitionRound(expected, s->NumberByteA);
            }
            FakeUi ui;
            EXPECT_EQ(InsertNumberRounds(*s, ui, digits), expected);
            EXPECT_EQ(static_cast<int64_t>(ui.pumpCount()), definitionRounds(*s));
            EXPECT_EQ(insertNumberRoundCount(*s), definitionRounds(*s));
        }
    }
}

TEST(NumberRounds, TheUndoGivesTheDigitsBackForEveryKeyByte) {
    std::mt19937 rng(1302);
    for (const KeyBytes& b : kKeyBytes) {
        for (int numberByteA = 0; numberByteA < 256; numberByteA += 7) {
            auto s = coreSession();
            s->RoundBias = b.bias;
            s->KeyOffset = b.offset;
            s->NumberByteA = static_cast<uint8_t>(numberByteA);
            const int n = std::uniform_int_distribution<int>(8, 700)(rng);
            const Text digits = randomDigits(rng, n);
            FakeUi ui;
            const Text out = InsertNumberRounds(*s, ui, digits);
            // Each round adds the one digit of its number, and only digits.
            const int64_t rounds = insertNumberRoundCount(*s);
            ASSERT_EQ(len(out), n + rounds);
            EXPECT_EQ(out.find_first_not_of(u"0123456789"), Text::npos);
            EXPECT_EQ(undoNumberRoundCount(*s), rounds);
            FakeUi back;
            EXPECT_EQ(UndoInsertNumberRounds(*s, back, out), digits) << numberByteA;
            EXPECT_EQ(static_cast<int64_t>(back.pumpCount()), rounds);
        }
    }
}

TEST(NumberRounds, TheRelayChainsGiveTheWorkersResult) {
    auto s = coreSession();
    FakeUi ui;
    std::mt19937 rng(1303);
    const Text digits = randomDigits(rng, 40);
    const Text forward = RelayInsertNumberRounds(*s, ui, digits);
    EXPECT_EQ(forward, InsertNumberRounds(*s, ui, digits));
    EXPECT_EQ(RelayUndoInsertNumberRounds(*s, ui, forward), digits);
}

// A stop in any round ends it after that round with the empty text, and the
// core steps around the workers report it, so the empty text never reaches
// the five-stream split or merge.
TEST(NumberRounds, AStopInAnyRoundEndsWithTheEmptyText) {
    std::mt19937 rng(1304);
    auto s = coreSession();
    const Text digits = randomDigits(rng, 120);
    const int64_t rounds = insertNumberRoundCount(*s);
    ASSERT_GT(rounds, 2);
    FakeUi quiet;
    const Text forward = InsertNumberRounds(*s, quiet, digits);
    for (int side = 0; side < 2; ++side) {
        for (const int64_t at : {int64_t{1}, rounds / 2, rounds}) {
            auto run = coreSession();
            FakeUi ui;
            ui.atPump(static_cast<uint64_t>(at), [&] {
                run->AbortOrError = true;
                run->UserStop = true;
            });
            Text t = side == 0 ? digits : forward;
            EXPECT_FALSE(side == 0 ? insertNumberRounds(*run, ui, t)
                                   : undoNumberRounds(*run, ui, t));
            EXPECT_TRUE(t.empty());
            EXPECT_EQ(static_cast<int64_t>(ui.pumpCount()), at) << "the round runs to its end";
        }
    }
}

TEST(NumberRounds, ATextShorterThanTheHeadRaises) {
    auto s = coreSession();
    FakeUi ui;
    EXPECT_THROW(InsertNumberRounds(*s, ui, u"123456"), RuntimeError);
    EXPECT_THROW(UndoInsertNumberRounds(*s, ui, u"12"), RuntimeError);
}

} // namespace
} // namespace korimaru::testing

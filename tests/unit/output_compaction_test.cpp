// The output compaction (output/Compaction.h): the one-pass result equals the
// pairs replaced one after another in table order, its inverse restores every
// text without result characters, the edge cases of overlapping codes, and the
// message pumps of each half.

#include "output/Compaction.h"
#include "output/CompactionRelays.h"
#include "output/generated/CompactionAlphabet.h"
#include "output/generated/CompactionTable.h"
#include "support/FakeUi.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;

// The definition, step by step: every occurrence of each pair's code (or
// result), pair by pair in the given order.
Text stepwise(const Text& text, int first, int last, bool forward) {
    Text t = text;
    const int step = first <= last ? 1 : -1;
    for (int k = first; k != last + step; k += step) {
        const CompactionPair& p = CompactionTable[static_cast<size_t>(k - 1)];
        t = forward ? replaceAll(t, p.code, p.result) : replaceAll(t, p.result, p.code);
    }
    return t;
}

Text literalCodesToKanji1(const Text& t) {
    return stepwise(t, 1, 1471, true);
}
Text literalCodesToKanji2(const Text& t) {
    return stepwise(t, 1472, 2796, true);
}
Text literalKanjiToCodes1(const Text& t) {
    return stepwise(t, 2796, 1326, false);
}
Text literalKanjiToCodes2(const Text& t) {
    return stepwise(t, 1325, 1, false);
}

// Every result character, in table order.
const Text& allResults() {
    static const Text results = [] {
        Text r;
        for (const CompactionPair& p : CompactionTable) {
            r += p.result;
        }
        return r;
    }();
    return results;
}

bool isResult(char16_t c) {
    return allResults().find(c) != Text::npos;
}

// Characters of other kinds (kana and kanji among them) that no pair writes.
Text othersThanResults() {
    Text others;
    for (char16_t c : Text(u"0 \r\nAa9ｱあいう漢字鍵本文亜唖")) {
        if (!isResult(c)) {
            others += c;
        }
    }
    return others;
}

// Mostly alphabet characters (so that codes overlap everywhere), some other
// characters and, when asked, some result characters.
Text randomText(std::mt19937& rng, size_t n, bool withResults) {
    const Text& results = allResults();
    static const Text others = othersThanResults();
    Text t;
    for (size_t i = 0; i < n; ++i) {
        const auto roll = static_cast<unsigned>(rng() % 20);
        if (withResults && roll == 0) {
            t += results[rng() % results.size()];
        } else if (roll == 1) {
            t += others[rng() % others.size()];
        } else {
            t += CompactionAlphabet[rng() % CompactionAlphabet.size()];
        }
    }
    return t;
}

class Compaction : public ::testing::Test {
protected:
    Session s;
    FakeUi ui;
};

TEST_F(Compaction, EachProcedureGivesTheStepwiseResult) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 60; ++round) {
        const Text t = randomText(rng, rng() % 120, true);
        SCOPED_TRACE(toUtf8(t));
        EXPECT_EQ(CodesToKanji1(s, ui, t), literalCodesToKanji1(t));
        EXPECT_EQ(CodesToKanji2(s, ui, t), literalCodesToKanji2(t));
        EXPECT_EQ(KanjiToCodes1(s, ui, t), literalKanjiToCodes1(t));
        EXPECT_EQ(KanjiToCodes2(s, ui, t), literalKanjiToCodes2(t));
    }
}

TEST_F(Compaction, TheInverseRestoresEveryTextWithoutResultCharacters) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const Text t = randomText(rng, rng() % 400, false);
        const Text compact = CodesToKanji2(s, ui, CodesToKanji1(s, ui, t));
        // One character shorter for every code replaced: every result in the
        // compact text stands for two characters.
        const auto replaced =
            static_cast<size_t>(std::count_if(compact.begin(), compact.end(), isResult));
        EXPECT_EQ(compact.size() + replaced, t.size());
        const Text back = KanjiToCodes2(s, ui, KanjiToCodes1(s, ui, compact));
        ASSERT_EQ(back, t);
        EXPECT_EQ(back.size(), compact.size() + replaced);
    }
}

TEST_F(Compaction, EdgeCases) {
    for (auto* procedure : {&CodesToKanji1, &CodesToKanji2, &KanjiToCodes1, &KanjiToCodes2}) {
        EXPECT_EQ(procedure(s, ui, u""), u"");
    }
    for (char16_t c : CompactionAlphabet) {
        EXPECT_EQ(CodesToKanji1(s, ui, Text(1, c)), Text(1, c));
    }
    // No result character: the inverse leaves the text alone.
    const Text plain = u"!B6x" + othersThanResults();
    EXPECT_EQ(KanjiToCodes2(s, ui, KanjiToCodes1(s, ui, plain)), plain);
    // A result character in the forward input stays and keeps its neighbours
    // apart, and the inverse turns it into its code like any other.
    const CompactionPair& p = CompactionTable[0];
    const Text withResult = Text(1, p.code[0]) + Text(p.result) + p.code[1];
    EXPECT_EQ(CodesToKanji2(s, ui, CodesToKanji1(s, ui, withResult)), withResult);
    EXPECT_EQ(KanjiToCodes2(s, ui, KanjiToCodes1(s, ui, withResult)),
              Text(1, p.code[0]) + Text(p.code) + p.code[1]);
}

// Three characters whose first two and last two both form codes of one half:
// the code that stands earlier in the table wins, wherever it stands in the
// text, and the third character stays on its side.
TEST_F(Compaction, BetweenTwoCodesTheEarlierPairWins) {
    int found = 0;
    for (size_t i = 0; i < 1471 && found < 20; ++i) {
        for (size_t j = i + 1; j < 1471 && found < 20; ++j) {
            const CompactionPair& early = CompactionTable[i];
            const CompactionPair& late = CompactionTable[j];
            if (early.code[0] == late.code[1] && early.code[1] != late.code[0]) {
                // "x y z" with late = x y and early = y z: early wins from behind.
                const Text t = Text(late.code) + early.code[1];
                EXPECT_EQ(CodesToKanji1(s, ui, t), Text(1, late.code[0]) + Text(early.result));
                ++found;
            } else if (early.code[1] == late.code[0] && early.code[0] != late.code[1]) {
                // early = x y and late = y z: early wins from in front.
                const Text t = Text(early.code) + late.code[1];
                EXPECT_EQ(CodesToKanji1(s, ui, t), Text(early.result) + late.code[1]);
                ++found;
            }
        }
    }
    EXPECT_EQ(found, 20);
}

// Each half alone: KanjiToCodes2 undoes only pairs 1-1,325, so what
// CodesToKanji2 wrote (pairs 1,472 on) stays; KanjiToCodes1 alone leaves the
// results of pairs 1-1,325 in place.
TEST_F(Compaction, EachInverseHalfCoversItsOwnPairsOnly) {
    std::mt19937 rng(99);
    for (int round = 0; round < 50; ++round) {
        const Text t = randomText(rng, 200, false);
        const Text second = CodesToKanji2(s, ui, t);
        EXPECT_EQ(KanjiToCodes2(s, ui, second), second);
        const Text first = CodesToKanji1(s, ui, t);
        const Text partly = KanjiToCodes1(s, ui, first);
        for (size_t k = 0; k < 1325; ++k) {
            const char16_t r = CompactionTable[k].result[0];
            EXPECT_EQ(std::count(partly.begin(), partly.end(), r),
                      std::count(first.begin(), first.end(), r));
        }
    }
}

TEST_F(Compaction, MessagePumpsOfEachHalf) {
    const Text t = u"!B6x";
    struct Case {
        Text (*procedure)(Session&, UiPort&, const Text&);
        uint64_t pumps;
    };
    for (const Case& c : {Case{&CodesToKanji1, 35}, Case{&CodesToKanji2, 32},
                          Case{&KanjiToCodes1, 35}, Case{&KanjiToCodes2, 32}}) {
        FakeUi counting;
        s.AbortOrError = true; // no flag is tested: every step still runs
        c.procedure(s, counting, t);
        EXPECT_EQ(counting.pumpCount(), c.pumps);
    }
}

TEST_F(Compaction, TheRelaysReturnWhatTheHalvesReturn) {
    std::mt19937 rng(3);
    const Text t = randomText(rng, 80, false);
    const Text compact = RelayCodesToKanji2(s, ui, RelayCodesToKanji1(s, ui, t));
    EXPECT_EQ(compact, CodesToKanji2(s, ui, CodesToKanji1(s, ui, t)));
    EXPECT_EQ(RelayKanjiToCodes2(s, ui, RelayKanjiToCodes1(s, ui, compact)), t);
}

} // namespace
} // namespace korimaru

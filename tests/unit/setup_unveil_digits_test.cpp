// The unveiling key and UnveilDigits: the key's edge cases over stored texts
// built for each case, and the stop behaviour of UnveilDigits over the
// program's own data.

#include "RaisedKind.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "setup/BuildDigitTables.h"
#include "setup/UnveilDigits.h"
#include "setup/UnveilKey.h"
#include "setup/UnveilStage1.h"
#include "setup/UnveilStage2.h"
#include "setup/generated/HiddenDigitTargets.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>
#include <string>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;

// Stored key texts without filler: markers A-I for 1-9, brackets as themselves.
struct KeyTextsCase {
    std::array<Text, 9> expressions; // as written (stored reversed below)
    std::array<Text, 8> pieces;      // as they join (stored reversed below)
    std::array<Text, 9> stored;
    std::array<Text, 8> storedPieces;
    UnveilData data;

    KeyTextsCase(std::array<Text, 9> e, std::array<Text, 8> p)
        : expressions(std::move(e)), pieces(std::move(p)) {
        data.Markers = {u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I'};
        for (size_t i = 0; i < 9; ++i) {
            // Stored backwards, as cleaning turns the texts round again: the first test stores the
            // reverse and gets the expression in reading order.
            stored[i] = reversed(expressions[i]);
            data.KeyTexts.KeyExpressions[i] = stored[i];
        }
        for (size_t k = 0; k < 8; ++k) {
            storedPieces[k] = reversed(pieces[k]);
            data.KeyTexts.UnveilPieces[k] = storedPieces[k];
        }
    }
    // Declaring the deleted copy also leaves the type without a move constructor, so `data` stays
    // beside the stored texts it was filled from.
    KeyTextsCase(const KeyTextsCase&) = delete;
};

// V1 … V9 = 1 … 9 except where a case says otherwise.
std::array<Text, 9> values(std::initializer_list<std::pair<int, Text>> changes) {
    std::array<Text, 9> e = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I"};
    for (const auto& [v, text] : changes) {
        e[static_cast<size_t>(v - 1)] = text;
    }
    return e;
}

TEST(UnveilKey, CleansEvaluatesAndReadsBackTheExpressions) {
    KeyTextsCase c(values({{1, u"[B+C]*D"}, {5, u"BA-AB"}}), {});
    c.data.KeyTexts.ExpressionFiller = u"xy z";
    c.data.KeyTexts.OpenPlaceholder = u'[';
    c.data.KeyTexts.ClosePlaceholder = u']';
    // With the four filler characters taken out, "x[yBz+C]* D" is "[B+C]*D" again, which becomes
    // "(2+3)*4" and evaluates to 20. The constructor has already filled `data`, so the changed
    // text must be assigned to it again.
    c.stored[0] = reversed(Text(u"x[yBz+C]* D"));
    c.data.KeyTexts.KeyExpressions[0] = c.stored[0];
    FakeUi ui;
    const auto cleaned = cleanKeyExpressions(ui, c.data);
    EXPECT_EQ(cleaned[0], u"(2+3)*4");
    EXPECT_EQ(ui.pumpCount(), 81u + 9u); // one per filler round, one per MarkersToDigits
    const KeyExpressionValues v = evaluateKeyExpressions(cleaned);
    EXPECT_EQ(v[0], 20);
    EXPECT_EQ(v[4], 9); // 21 - 12
    EXPECT_EQ(v[8], 9);
}

TEST(UnveilKey, CutDigitsAreThePieceCutWithoutItsReversedBlockNumber) {
    // The stored digits come out reversed and without the block number. For block 12345,
    // "9954321888777" reversed is "7778881234599", and without 12345 it is "77788899". A negative
    // number is written with a minus sign, which digits cannot match, so that text is just
    // reversed.
    const struct {
        const char* name;
        Text pieceCut;
        int32_t block;
        Text expected;
    } cases[] = {
        {"found once", u"9954321888777", 12345, u"77788899"},
        {"found twice", u"5432154321777", 12345, u"777"},
        {"not found: the whole text", u"1234567890123", 999, u"3210987654321"},
        {"a negative block never occurs", u"2100000000000", -12, u"0000000000012"},
    };
    for (const auto& c : cases) {
        UnveilKeyTexts texts;
        texts.PieceCutDigits[0] = c.pieceCut;
        std::array<int32_t, 8> blocks{};
        blocks[0] = c.block;
        EXPECT_EQ(unveilCutDigits(texts, blocks)[0], c.expected) << c.name;
    }
}

TEST(UnveilKey, TheCutOfTheJoinedPieces) {
    // V1..V9 = 1..9: start = V7·V4 + V3 = 31, length = 2·V8·V6 − V3 + V6 = 99.
    const Text joined = Text(30, u'1') + u"23456789" + Text(200, u'0');
    // The cut covers characters 31 to 129 of the 238 and so crosses the joint after 100; a wrong
    // joining order would change the key.
    std::array<Text, 8> pieces{};
    pieces[7] = joined.substr(0, 100); // piece 8 joins first
    pieces[0] = joined.substr(100);
    // The changed rows follow from the same formulas. V8 = 55 makes the length 2·55·6 − 3 + 6 =
    // 663, more than the text has. V3 = 1 − 2 with V7 = V4 = 1 gives start 0. V8 = V6 = 1 with V3
    // = 9 gives length 2 − 9 + 1 = −6. The product 99999 · 99999 = 9999800001 does not fit in 32
    // bits.
    const struct {
        const char* name;
        std::array<Text, 9> expressions;
        std::array<Text, 8> pieces;
        Text key;         // when it builds
        ErrorKind raised; // else
    } cases[] = {
        {"start and length as the values give",
         values({}),
         pieces,
         reversed(joined.substr(30, 99)),
         {}},
        {"a start past the end: the empty key", values({}), {}, u"", {}},
        {"a length past the end keeps the rest",
         values({{8, u"EE"}}),
         pieces,
         reversed(joined.substr(30)),
         {}},
        {"a start of 0 raises", values({{3, u"A-B"}, {7, u"A"}, {4, u"A"}}), pieces, u"",
         ErrorKind::InvalidArgument},
        {"a negative length raises", values({{8, u"A"}, {6, u"A"}, {3, u"I"}}), pieces, u"",
         ErrorKind::InvalidArgument},
        {"an expression Eval cannot evaluate raises", values({{2, u"A+"}}), pieces, u"",
         ErrorKind::InvalidArgument},
        {"a block number beyond 32 bits raises", values({{9, u"IIIII*IIIII"}}), pieces, u"",
         ErrorKind::Overflow},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        KeyTextsCase c(k.expressions, k.pieces);
        FakeUi ui;
        if (k.raised == ErrorKind{}) {
            // With these values the removal texts do not occur in the pieces.
            EXPECT_EQ(buildUnveilKey(ui, c.data), k.key);
            // The last 99 pumps do not follow the key's length: the rows that build give keys of
            // 99, 0 and 208 digits with the same count.
            EXPECT_EQ(ui.pumpCount(), 81u + 9u + 99u);
        } else {
            EXPECT_EQ(raisedKind([&] { buildUnveilKey(ui, c.data); }), k.raised);
        }
    }
}

// ---------------------------------------------------------------------------
// UnveilDigits over the program's own data and DigitsShort's window.

struct ShortWindow {
    Text window;
    Text key;
    uint64_t stage1Rounds = 0;
    uint64_t stage2Rounds = 0;

    ShortWindow() {
        FakeUi ui;
        window = digitSourceWindow(ui, builtInDigitSources().Short, builtInUnveilData().DigitFiller,
                                   kDigitsShortWindowStart, kDigitsShortLength);
        key = buildUnveilKey(ui);
        Session s;
        // A second FakeUi, so the pumps spent on the window and the key are not counted as stage
        // rounds.
        FakeUi counter;
        const Text afterStage1 = UnveilStage1(s, counter, reversed(window), key);
        // Read before stage 2 runs, since both stages pump the same counter and the difference
        // gives the second figure.
        stage1Rounds = counter.pumpCount();
        UnveilStage2(s, counter, afterStage1, key);
        stage2Rounds = counter.pumpCount() - stage1Rounds;
    }
};

constexpr uint64_t kKeyPumps = 81 + 9 + 99;

TEST(UnveilDigits, UnveilsAWindowLeavingItUnchanged) {
    const ShortWindow w;
    const Text before = w.window;
    Session s;
    FakeUi ui;
    EXPECT_EQ(UnveilDigits(s, ui, w.window), Text(DigitsShortTarget));
    EXPECT_EQ(w.window, before);
    // Two calls, the same result: the key is built afresh each time.
    EXPECT_EQ(UnveilDigits(s, ui, w.window), Text(DigitsShortTarget));
}

TEST(UnveilDigits, AStopAfterAStageEndsItWithTheEmptyText) {
    const ShortWindow w;
    ASSERT_EQ(w.stage2Rounds, 170u); // stage 2 re-codes every digit
    // The pump numbers run on through one call: 1 to 189 for the key, then stage 1, then stage 2.
    // A stop set before or during the key's build does not shorten it, so both such rows end at
    // 190, in stage 1's first round. A stop raised inside a stage takes effect in that same round,
    // so `pumps` equals `pump`.
    const struct {
        const char* name;
        uint64_t pump;  // the pump at which closing is confirmed (0: before the call)
        uint64_t pumps; // how many pumps the call makes
    } cases[] = {
        {"set before the call: the key is built, stage 1 runs one round", 0, kKeyPumps + 1},
        {"during the key's build: stage 1 runs one round", 100, kKeyPumps + 1},
        {"during stage 1", kKeyPumps + 5, kKeyPumps + 5},
        {"during stage 2: stage 3 is not called", kKeyPumps + w.stage1Rounds + 3,
         kKeyPumps + w.stage1Rounds + 3},
        {"in stage 3's first round", kKeyPumps + w.stage1Rounds + w.stage2Rounds + 1,
         kKeyPumps + w.stage1Rounds + w.stage2Rounds + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        FakeUi ui;
        if (c.pump == 0) {
            s.QuitRequested = true;
        } else {
            ui.atPump(c.pump, [&s] { s.QuitRequested = true; });
        }
        EXPECT_EQ(UnveilDigits(s, ui, w.window), u"");
        EXPECT_EQ(ui.pumpCount(), c.pumps);
    }
}

TEST(UnveilDigits, TheStopButtonDoesNotStopIt) {
    const ShortWindow w;
    Session s;
    FakeUi ui;
    // Pump 194 falls in stage 1. Session::stopRequested() is true for this flag as well, so a
    // stage that asked it instead of looking at QuitRequested alone would end early and fail here.
    ui.atPump(kKeyPumps + 5, [&s] { s.AbortOrError = true; });
    EXPECT_EQ(UnveilDigits(s, ui, w.window), Text(DigitsShortTarget));
}

} // namespace
} // namespace korimaru

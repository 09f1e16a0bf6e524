// The unveiling key and UnveilDigits: the key's edge cases over stored texts
// built for each case, and the stop behaviour of UnveilDigits over the
// program's own data.

#include "RaisedKind.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "tables/BuildDigitTables.h"
#include "tables/UnveilDigits.h"
#include "tables/UnveilKey.h"
#include "tables/UnveilStage1.h"
#include "tables/UnveilStage2.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <gtest/gtest.h>
#include <string>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;

// Stored key texts without filler: markers A-I for 1-9, brackets as themselves.
struct KeyTextsCase {
    std::array<Text, 9> expressions; // in reading order (stored reversed below)
    std::array<Text, 8> pieces;      // as they join (stored reversed below)
    std::array<Text, 9> stored;
    std::array<Text, 8> storedPieces;
    UnveilData data;

    KeyTextsCase(std::array<Text, 9> e, std::array<Text, 8> p)
        : expressions(std::move(e)), pieces(std::move(p)) {
        data.Markers = {u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I'};
        for (size_t i = 0; i < 9; ++i) {
            stored[i] = reversed(expressions[i]);
            data.KeyTexts.KeyExpressions[i] = stored[i];
        }
        for (size_t k = 0; k < 8; ++k) {
            storedPieces[k] = reversed(pieces[k]);
            data.KeyTexts.UnveilPieces[k] = storedPieces[k];
        }
    }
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

// The key's arithmetic worked out by hand, so a slip in a formula cannot hide
// behind the generator (which runs the same code forward). With V1 … V9 = 1 …
// 9 every product F is 100 · 100.
KeyExpressionValues valuesOneToNine(std::initializer_list<std::pair<int, double>> changes) {
    KeyExpressionValues v{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const auto& [i, x] : changes) {
        v[static_cast<size_t>(i - 1)] = x;
    }
    return v;
}

TEST(UnveilKey, BlockNumbersFollowTheirFormulas) {
    const struct {
        const char* name;
        KeyExpressionValues v;
        size_t block;     // 1-8
        int32_t expected; // N
    } cases[] = {
        {"N1: 10000 - 4736", valuesOneToNine({}), 1, 5264},
        {"N2: 10000 - 5764", valuesOneToNine({}), 2, 4236},
        {"N3: 10000 - 6841", valuesOneToNine({}), 3, 3159},
        {"N4: 10000 - 143", valuesOneToNine({}), 4, 9857},
        {"N5: 10000 - 5831", valuesOneToNine({}), 5, 4169},
        {"N6: 10000 - 7844", valuesOneToNine({}), 6, 2156},
        {"N7: 10000 - 5045", valuesOneToNine({}), 7, 4955},
        {"N8: 10000 - 8621", valuesOneToNine({}), 8, 1379},
        // A = 18, B = -1: the pair reads "18-1" only up to the minus sign.
        {"a negative second part ends the pair number", valuesOneToNine({{5, 9}}), 4, 12800 - 18},
        // A = -36, B = 808: the sign leads the pair "-36808".
        {"a negative first part leads the pair number", valuesOneToNine({{7, 100}}), 2,
         84400 + 36808},
        // B = 21.5, so T = 8621.5 and F - T = 1378.5, rounded to the even neighbour.
        {"F - T rounds half to even", valuesOneToNine({{1, 1.5}}), 8, 1378},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unveilBlockNumbers(c.v)[c.block - 1], c.expected) << c.name;
    }
    // F overflows: F - T is not finite.
    EXPECT_EQ(raisedKind([] {
                  unveilBlockNumbers(valuesOneToNine({{9, 1e300}}));
              }),
              ErrorKind::FloatingPoint);
}

TEST(UnveilKey, RemovalTextsAndCutFollowTheirFormulas) {
    const KeyExpressionValues v = valuesOneToNine({});
    // U1: 8·8 − 8, 9, 9·9 + 3, 8 + 4. U2: 9 + 6, 72 − 9, 28 − 4, 81 + 8, 7, 56 + 9.
    EXPECT_EQ(unveilRemovalText1(v), u"5698412");
    EXPECT_EQ(unveilRemovalText2(v), u"15632489765");
    // start = 7·4 + 3, length = (8·6 − 3) + (8·6 + 6).
    const UnveilKeyCut cut = unveilKeyCut(v);
    EXPECT_EQ(cut.start, 31);
    EXPECT_EQ(cut.length, 99);
    // Negative terms keep their minus sign in the removal text.
    EXPECT_EQ(unveilRemovalText2(valuesOneToNine({{4, -2}})), u"15"
                                                              u"63"
                                                              u"-12"
                                                              u"89"
                                                              u"7"
                                                              u"65");
    EXPECT_EQ(raisedKind([] {
                  unveilRemovalText1(valuesOneToNine({{5, 1e300}}));
              }),
              ErrorKind::FloatingPoint);
}

TEST(UnveilKey, TheCutOfTheJoinedPieces) {
    // V1..V9 = 1..9: start = V7·V4 + V3 = 31, length = 2·V8·V6 − V3 + V6 = 99.
    const Text joined = Text(30, u'1') + u"23456789" + Text(200, u'0');
    std::array<Text, 8> pieces{};
    pieces[7] = joined.substr(0, 100); // piece 8 joins first
    pieces[0] = joined.substr(100);
    // The same key with the removal texts U1 (twice) and U2 put in.
    const Text withRemovals =
        Text(30, u'1') + u"5698412" + u"23456789" + u"15632489765" + u"5698412" + Text(200, u'0');
    std::array<Text, 8> piecesWithRemovals{};
    piecesWithRemovals[7] = withRemovals.substr(0, 100);
    piecesWithRemovals[0] = withRemovals.substr(100);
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
        {"every occurrence of the removal texts is taken out",
         values({}),
         piecesWithRemovals,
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
            // Apart from the case that puts them in, the removal texts do not
            // occur in the pieces.
            EXPECT_EQ(buildUnveilKey(ui, c.data), k.key);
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
        FakeUi counter;
        const Text afterStage1 = UnveilStage1(s, counter, reversed(window), key);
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
    ui.atPump(kKeyPumps + 5, [&s] { s.AbortOrError = true; });
    EXPECT_EQ(UnveilDigits(s, ui, w.window), Text(DigitsShortTarget));
}

} // namespace
} // namespace korimaru

// The three unveiling stages and MarkersToDigits, with constants built for
// each case: every walk reads one digit of the key "0123456789" at a fixed
// position, so a quantity's digits are chosen directly.

#include "RaisedKind.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "tables/MarkersToDigits.h"
#include "tables/UnveilStage1.h"
#include "tables/UnveilStage2.h"
#include "tables/UnveilStage3.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;

const Text kKey = u"0123456789";

// kDigit[d]: a walk that ends on the digit d of kKey; kBadWalk reads position 0.
constexpr WalkOp kDigit[10][1] = {
    {keywalk::at(1)}, {keywalk::at(2)}, {keywalk::at(3)}, {keywalk::at(4)}, {keywalk::at(5)},
    {keywalk::at(6)}, {keywalk::at(7)}, {keywalk::at(8)}, {keywalk::at(9)}, {keywalk::at(10)}};
constexpr WalkOp kBadWalk[] = {keywalk::at(3), keywalk::step(0, 1, -5)};

KeyWalk d(int digit) {
    return kDigit[digit];
}

// ---------------------------------------------------------------------------
// Stage 1

// Constants with every quantity set directly: the split test takes formula 1
// or 2 as asked, the split comes out as `split`, the rounds run from `first`
// to `last`, of kind 1 or 2, with the given piece lengths.
struct Stage1Case {
    int32_t split = 0;
    bool formula2 = false;
    int32_t first = 1;
    int32_t last = 1;
    bool kind2 = false;
    int32_t pieceR = 1;
    int32_t pieceP = 1;
};

// n is the text's length (the tests compare n mod 7 with the test values).
// The walks end on the digits u = 2, v = 3 (6 for first), w = 4, so each final
// form gives its quantity and a form with another sign or factor would not.
UnveilStage1Walks stage1Walks(const Stage1Case& c, int32_t n) {
    const KeyWalk u = d(2), v = d(3), w = d(4);
    UnveilStage1Walks q;
    // d0 = |u − k| = 7; t0 = u − v + k is n mod 7 for formula 2, else not.
    q.d0 = {.u = u, .k = -5};
    q.t0 = {.u = u, .v = v, .k = (c.formula2 ? n % 7 : n % 7 + 1) + 1};
    // Formula 1: ⌊n / |u − v + k|⌋ + 2·w + k′ with divisor n + 1 (so 0) and
    // 2·w + k′ = split.
    q.split1 = {.u = u, .v = v, .w = w, .k = n + 2, .k2 = c.split - 8};
    // Formula 2: ⌊n / |u + k|⌋ (only splits that are n / m here).
    q.split2 = {.u = u, .k = (c.split == 0 ? n + 1 : n / c.split) - 2};
    // last = |v − 2·w + k| + split − u + k′ = 5 + split − 2 + k′.
    q.last = {.u = u, .v = v, .w = w, .k = 10, .k2 = c.last - c.split - 3};
    // first = |v − u + k| with v = 6: |4 + k|.
    q.first = {.u = u, .v = d(6), .k = c.first - 4};
    // d1 = |(u + k)·(v + k′) − 2·w| = |3·5 − 8| = 7; t1 as t0.
    q.d1 = {.u = u, .v = v, .w = w, .k = 1, .k2 = 2};
    q.t1 = {.u = u, .v = v, .k = (c.kind2 ? n % 7 : n % 7 + 1) + 1};
    // Kind 1: R = |u − 2·v + k|, P = |u − k′·v + k| with k′ = 3.
    q.pieceR1 = {.u = u, .v = v, .k = c.pieceR + 4};
    q.pieceP1 = {.u = u, .v = v, .k = c.pieceP + 7, .k2 = 3};
    // Kind 2: R = |u − v + k|, P = |k′·u − v + k| with k′ = 3.
    q.pieceR2 = {.u = u, .v = v, .k = c.pieceR + 1};
    q.pieceP2 = {.u = u, .v = v, .k = c.pieceP - 3, .k2 = 3};
    return q;
}

TEST(UnveilStage1, CutsReversesAndInterleaves) {
    const Text text = u"abcdefg"; // R is a reversed prefix, P the rest
    const struct {
        const char* name;
        Stage1Case c;
        Text expected;
    } cases[] = {
        {"lengths 1 from 1: a permutation (R = cba, P = defg)",
         {.split = 3, .last = 4},
         u"cdbeafg"},
        {"the same split by formula 2", {.split = 3, .formula2 = true, .last = 4}, u"cdbeafg"},
        {"kind 2 gives the same with lengths 1",
         {.split = 3, .last = 4, .kind2 = true},
         u"cdbeafg"},
        {"split 0: P only", {.split = 0, .last = 7}, u"abcdefg"},
        {"split n: R only", {.split = 7, .last = 7}, u"gfedcba"},
        {"before first never reaches the result", {.split = 3, .first = 2, .last = 4}, u"beafg"},
        {"after last is dropped", {.split = 3, .last = 2}, u"cdbe"},
        {"first above last: no round", {.split = 3, .first = 5, .last = 4}, u""},
        {"longer pieces overlap",
         {.split = 3, .last = 3, .pieceR = 2, .pieceP = 2},
         u"cbdebaefafg"},
        {"a piece length 0 leaves that part out", {.split = 3, .last = 4, .pieceP = 0}, u"cba"},
        {"rounds past both parts append nothing", {.split = 3, .last = 40}, u"cdbeafg"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Session s;
        FakeUi ui;
        const UnveilStage1Walks w = stage1Walks(k.c, len(text));
        EXPECT_EQ(UnveilStage1(s, ui, text, kKey, w), k.expected);
        // One pump per round, none before the first.
        EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(std::max(0, k.c.last - k.c.first + 1)));
    }
}

TEST(UnveilStage1, Kind1RunsNoPPieceWalkPastTheEndOfP) {
    Stage1Case c{.split = 7, .last = 7}; // P is empty
    for (bool kind2 : {false, true}) {
        c.kind2 = kind2;
        UnveilStage1Walks w = stage1Walks(c, 7);
        w.pieceP1.u = kBadWalk;
        w.pieceP2.u = kBadWalk;
        Session s;
        FakeUi ui;
        if (kind2) {
            EXPECT_EQ(raisedKind([&] { UnveilStage1(s, ui, u"abcdefg", kKey, w); }),
                      ErrorKind::InvalidArgument);
        } else {
            EXPECT_EQ(UnveilStage1(s, ui, u"abcdefg", kKey, w), u"gfedcba");
        }
    }
}

TEST(UnveilStage1, RaisesOnBadConstants) {
    const Text text = u"abcdefg";
    const auto base = [&] { return stage1Walks({.split = 3, .last = 4}, 7); };
    const struct {
        const char* name;
        std::function<void(UnveilStage1Walks&)> change;
        ErrorKind kind;
    } cases[] = {
        {"d0 of 0", [](UnveilStage1Walks& w) { w.d0.k = 2; }, ErrorKind::DivisionByZero},
        {"a split divisor of 0", [](UnveilStage1Walks& w) { w.split1.k = 1; },
         ErrorKind::DivisionByZero},
        {"d1 of 0",
         [](UnveilStage1Walks& w) {
             w.d1.k = 2; // |4·2 − 8|
             w.d1.k2 = -1;
         },
         ErrorKind::DivisionByZero},
        {"a split below 0", [](UnveilStage1Walks& w) { w.split1.k2 = -9; },
         ErrorKind::InvalidArgument},
        {"a split above n", [](UnveilStage1Walks& w) { w.split1.k2 = 0; },
         ErrorKind::InvalidArgument},
        {"first 0", [](UnveilStage1Walks& w) { w.first.k = -4; }, ErrorKind::InvalidArgument},
        {"a walk reading position 0", [](UnveilStage1Walks& w) { w.t0.v = kBadWalk; },
         ErrorKind::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UnveilStage1Walks w = base();
        c.change(w);
        Session s;
        FakeUi ui;
        EXPECT_EQ(raisedKind([&] { UnveilStage1(s, ui, text, kKey, w); }), c.kind);
    }
}

TEST(UnveilStage1, AStopInAnyRoundGivesTheEmptyText) {
    const UnveilStage1Walks w = stage1Walks({.split = 3, .last = 4}, 7);
    for (uint64_t pump = 1; pump <= 4; ++pump) {
        Session s;
        FakeUi ui;
        ui.atPump(pump, [&s] { s.QuitRequested = true; });
        EXPECT_EQ(UnveilStage1(s, ui, u"abcdefg", kKey, w), u"") << "closed at pump " << pump;
        EXPECT_EQ(ui.pumpCount(), pump);
    }
}

// ---------------------------------------------------------------------------
// Stage 2

// Case j (0-based) has the value values[j] and the output outputs[j]; the
// walks' digits and constants are chosen to give them in each case's form, and
// only in that form: a walk ends on a digit other than the value, so d + k,
// d − k and |d − k| each give something else.
UnveilStage2Walks stage2Walks(int32_t start, int32_t piece, const std::array<int, 10>& values,
                              const std::array<int, 10>& outputs) {
    enum Form { Plus, Minus, AbsMinus, Times, Double };
    const Form caseForms[10] = {Plus,  Plus,  Minus, AbsMinus, Times,
                                Minus, Times, Minus, Plus,     Minus};
    const Form outputForms[10] = {Minus, AbsMinus, AbsMinus, Minus, Plus,
                                  Plus,  Double,   Plus,     Times, Plus};
    const auto make = [](Form form, int x) -> KeyValue {
        const int digit = x == 5 ? 3 : 5;
        switch (form) {
        case Plus:
            return {d(digit), x - digit};
        case Minus:
            return {d(digit), digit - x};
        case AbsMinus:
            return {d(digit), digit + x}; // |d − k| = |−x|
        case Times:
            return {d(1), x};
        case Double: // x even, 0-18
            return {d(x / 2), 0};
        }
        return {};
    };
    UnveilStage2Walks w;
    w.start = {d(0), -start};       // |0 − k|
    w.pieceLength = {d(0), -piece}; // |0 − k|
    for (size_t j = 0; j < 10; ++j) {
        w.caseValue[j] = make(caseForms[j], values[j]);
        w.output[j] = make(outputForms[j], outputs[j]);
    }
    return w;
}

constexpr std::array<int, 10> kValues = {3, 7, 0, 9, 1, 5, 2, 8, 4, 6};
constexpr std::array<int, 10> kOutputs = {5, 1, 9, 0, 4, 8, 6, 3, 7, 2};
// The substitution the cases above make: digit kValues[j] -> kOutputs[j].
Text substituted(const Text& digits) {
    Text out;
    for (char16_t c : digits) {
        for (int j = 0; j < 10; ++j) {
            if (kValues[j] == c - u'0') {
                out += static_cast<char16_t>(u'0' + kOutputs[j]);
            }
        }
    }
    return out;
}

TEST(UnveilStage2, RecodesEveryDigitFromTheStart) {
    const struct {
        const char* name;
        Text text;
        int32_t start;
        int32_t piece;
        std::array<int, 10> values;
        std::array<int, 10> outputs;
        Text expected;
    } cases[] = {
        {"a digit permutation re-codes a digit text", u"0123456789", 1, 1, kValues, kOutputs,
         substituted(u"0123456789")},
        {"characters before the start never reach the result", u"0123456789", 4, 1, kValues,
         kOutputs, substituted(u"3456789")},
        {"a piece length of 5 is the piece length of 1", u"0123456789", 1, 5, kValues, kOutputs,
         substituted(u"0123456789")},
        {"a non-digit reads 0", u"x9", 1, 1, kValues, kOutputs, substituted(u"09")},
        {"a piece length of 0 reads every position as 0", u"4567", 1, 0, kValues, kOutputs,
         substituted(u"0000")},
        {"the empty text", u"", 1, 1, kValues, kOutputs, u""},
        {"a start past the end", u"0123", 5, 1, kValues, kOutputs, u""},
        {"equal case values: the lower case wins",
         u"3",
         1,
         1,
         {3, 3, 0, 9, 1, 5, 2, 8, 4, 6},
         kOutputs,
         u"5"},
        {"a value outside 0-9 never matches",
         u"3",
         1,
         1,
         {13, 7, 0, 9, 1, 5, 2, 8, 4, 6},
         kOutputs,
         u""},
        {"negative and two-digit outputs",
         u"37",
         1,
         1,
         kValues,
         {-3, 12, 9, 0, 4, 8, 6, 3, 7, 2},
         u"-312"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        FakeUi ui;
        const UnveilStage2Walks w = stage2Walks(c.start, c.piece, c.values, c.outputs);
        EXPECT_EQ(UnveilStage2(s, ui, c.text, kKey, w), c.expected);
        EXPECT_EQ(ui.pumpCount(),
                  static_cast<uint64_t>(std::max<int32_t>(0, len(c.text) - c.start + 1)));
    }
}

TEST(UnveilStage2, AStartOf0RaisesAndAStopEndsWithTheEmptyText) {
    {
        Session s;
        FakeUi ui;
        const UnveilStage2Walks w = stage2Walks(0, 1, kValues, kOutputs);
        EXPECT_EQ(raisedKind([&] { UnveilStage2(s, ui, u"12", kKey, w); }),
                  ErrorKind::InvalidArgument);
    }
    const UnveilStage2Walks w = stage2Walks(1, 1, kValues, kOutputs);
    for (uint64_t pump = 1; pump <= 3; ++pump) {
        Session s;
        FakeUi ui;
        ui.atPump(pump, [&s] { s.QuitRequested = true; });
        EXPECT_EQ(UnveilStage2(s, ui, u"123", kKey, w), u"") << "closed at pump " << pump;
    }
}

// ---------------------------------------------------------------------------
// Stage 3

// Rounds `first` to `last` of a text of n characters; cut counts as given. The
// walks read distinct positions of `key` (digits 2 to 8 of kKey), so each count
// and round number comes out right only through its own walk and final form;
// where `last` − n is even the factor is 2.
UnveilStage3Walks stage3Walks(int32_t n, int32_t first, int32_t last, int32_t moved1,
                              int32_t dropped1, int32_t moved2, int32_t dropped2,
                              const Text& key = kKey) {
    const auto digitAt = [&key](int32_t position) {
        const char16_t c = position <= len(key) ? key[static_cast<size_t>(position - 1)] : u' ';
        return c >= u'0' && c <= u'9' ? c - u'0' : 0;
    };
    UnveilStage3Walks w;
    // last = ((a + shiftA)·(b + shiftB) + (c + shiftC))·factor + n, with
    // (a + shiftA)·(b + shiftB) = 3·4.
    w.lastA = d(2);
    w.lastB = d(3);
    w.lastC = d(4);
    w.factor = (last - n) % 2 == 0 ? 2 : 1;
    w.shiftA = 3 - digitAt(3);
    w.shiftB = 4 - digitAt(4);
    w.shiftC = (last - n) / w.factor - 12 - digitAt(5);
    w.firstD = d(5);
    w.firstDigit = digitAt(6) + first; // |d − firstDigit|
    w.rotate = {d(3), moved1 - digitAt(4), d(6), dropped1 - digitAt(7)};
    w.reverse = {d(7), moved2 - digitAt(8), d(8), dropped2 - digitAt(9)};
    return w;
}

TEST(UnveilStage3, RotatesAndReversesRoundAfterRound) {
    const struct {
        const char* name;
        int32_t first, last, moved1, dropped1, moved2, dropped2;
        Text expected;
    } cases[] = {
        {"one round with both counts 2", 7, 7, 2, 2, 2, 2, u"edfgabc"},
        {"first above last: unchanged", 8, 7, 2, 2, 2, 2, u"abcdefg"},
        {"moved 0 keeps the first n - dropped", 7, 7, 0, 2, 0, 0, u"abcde"},
        {"moved at or above the length: the whole text in front", 7, 7, 9, 0, 0, 0,
         u"abcdefgabcdefg"},
        {"a kept length of 0", 7, 7, 0, 7, 0, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        FakeUi ui;
        const UnveilStage3Walks w =
            stage3Walks(7, c.first, c.last, c.moved1, c.dropped1, c.moved2, c.dropped2);
        EXPECT_EQ(UnveilStage3(s, ui, u"abcdefg", kKey, w), c.expected);
        EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(std::max(0, c.last - c.first + 1)));
    }
}

TEST(UnveilStage3, ManyRoundsOfEqualCountsGiveWhatCuttingRoundByRoundGives) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 20; ++trial) {
        const int32_t n = 1 + static_cast<int32_t>(rng() % 60);
        Text text;
        for (int32_t i = 0; i < n; ++i) {
            text += static_cast<char16_t>(u'A' + rng() % 26);
        }
        const int32_t k1 = static_cast<int32_t>(rng() % (n + 1));
        const int32_t k2 = static_cast<int32_t>(rng() % (n + 1));
        const int32_t first = static_cast<int32_t>(rng() % 10);
        const int32_t last = n + 10 + static_cast<int32_t>(rng() % 200);
        Text expected = text;
        for (int32_t r = first; r <= last; ++r) {
            expected = unveilCut(unveilCut(expected, k1, k1, false), k2, k2, true);
        }
        Session s;
        FakeUi ui;
        EXPECT_EQ(UnveilStage3(s, ui, text, kKey, stage3Walks(n, first, last, k1, k1, k2, k2)),
                  expected)
            << "n " << n << ", counts " << k1 << " and " << k2;
        EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(last - first + 1));
    }
}

TEST(UnveilStage3, RaisesOnBadCountsAndEndsEmptyOnAStop) {
    {
        Session s;
        FakeUi ui;
        // A moved count of -1, then a kept length below 0.
        EXPECT_EQ(raisedKind([&] {
                      UnveilStage3(s, ui, u"abc", kKey, stage3Walks(3, 3, 3, -1, 0, 0, 0));
                  }),
                  ErrorKind::InvalidArgument);
        EXPECT_EQ(raisedKind(
                      [&] { UnveilStage3(s, ui, u"abc", kKey, stage3Walks(3, 3, 3, 0, 4, 0, 0)); }),
                  ErrorKind::InvalidArgument);
        UnveilStage3Walks w = stage3Walks(3, 3, 3, 1, 1, 1, 1);
        w.reverse.dropped = kBadWalk;
        EXPECT_EQ(raisedKind([&] { UnveilStage3(s, ui, u"abc", kKey, w); }),
                  ErrorKind::InvalidArgument);
    }
    for (uint64_t pump : {1, 2, 50}) {
        Session s;
        FakeUi ui;
        ui.atPump(pump, [&s] { s.QuitRequested = true; });
        EXPECT_EQ(UnveilStage3(s, ui, u"abcdefg", kKey, stage3Walks(7, 0, 60, 2, 2, 3, 3)), u"")
            << "closed at pump " << pump;
        EXPECT_EQ(ui.pumpCount(), pump); // the round's cuts ran, no further round did
    }
}

TEST(UnveilStage3, AKeyTooShortReadsDigit0) {
    // Every walk of these constants reads past the end of the key, or a
    // character that is no digit: digit 0 each time.
    for (const Text& key : {Text(u""), Text(u"abcdefghij")}) {
        Session s;
        FakeUi ui;
        EXPECT_EQ(UnveilStage3(s, ui, u"abcdefg", key, stage3Walks(7, 7, 7, 2, 2, 2, 2, u"")),
                  u"edfgabc");
    }
}

// ---------------------------------------------------------------------------
// MarkersToDigits

TEST(MarkersToDigits, TurnsEveryMarkerIntoItsDigit) {
    const DigitMarkers markers = {u'ｱ', u'ｲ', u'ｳ', u'ｴ', u'ｵ', u'ｶ', u'ｷ', u'ｸ', u'ｹ'};
    const struct {
        Text text;
        Text expected;
    } cases[] = {
        {u"", u""},       {u"(2+3)*4", u"(2+3)*4"}, {u"ｱｱｱ", u"111"}, {u"ｹｸｷｶｵｴｳｲｱ", u"987654321"},
        {u"ｱ0ｲ", u"102"}, {u"ア+ｱ", u"ア+1"}, // the full-width katakana of the same sound is no
                                              // marker
    };
    for (const auto& c : cases) {
        FakeUi ui;
        EXPECT_EQ(MarkersToDigits(ui, c.text, markers), c.expected) << toUtf8(c.text);
        EXPECT_EQ(ui.pumpCount(), 1u);
    }
}

} // namespace
} // namespace korimaru

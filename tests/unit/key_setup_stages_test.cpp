// The stages only the key-code setup runs, with the committed constants:
// FormatCharNumbers, WalkDigitShift, ShuffleRounds2, WalkTransposeArgs5,
// SplitTailField, the four walk selectors, TwoDigitCodes and the key pieces.
// Each must keep what the setup gives it (lose no character of a digit text,
// write digits only) and meet the examples its Part gives.

#include "generated/FormatCharNumbersPlan.h"
#include "generated/KeyPiecesPlan.h"
#include "generated/TailFieldPlan.h"
#include "generated/WalkSelectorsPlan.h"
#include "key/KeyPieces.h"
#include "key/TwoDigitCodes.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/digits/WalkDigitShift.h"
#include "transforms/fields/SplitTailField.h"
#include "transforms/numbers/FormatCharNumbers.h"
#include "transforms/rounds/RoundPower.h"
#include "transforms/rounds/ShuffleRounds2.h"
#include "transforms/rounds/WalkTransposeArgs5.h"
#include "transforms/selectors/WalkSelectors.h"
#include "unit/RaisedKind.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;
using testing::targetSession;

// Checks the single stages of the key-code setup one at a time, mostly with seeded random digit
// texts. Stages that rewrite digits are checked by a small decoder in the test that must rebuild
// the input, and stages that reorder text by comparing sorted characters. Where an expected value
// depends on a constant, most tests read it from the generated plans, so it follows a regenerated
// plan. The fixture builds a new session, UI and generator for each test, so a stop flag or
// session field set in one test does not reach the next.
class SetupStages : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = targetSession();
    FakeUi ui;
    // The fixed seed makes a failing text come back on the next run with the same standard
    // library; the distributions may draw differently in another one.
    std::mt19937_64 rng{77};

    // Both bounds are inclusive, so randomDigits(40, 40) gives exactly 40 digits.
    Text randomDigits(int lo, int hi) {
        const int n = std::uniform_int_distribution<int>(lo, hi)(rng);
        Text t;
        for (int i = 0; i < n; ++i) {
            t += static_cast<char16_t>(u'0' + std::uniform_int_distribution<int>(0, 9)(rng));
        }
        return t;
    }
};

// Two texts have equal sorted copies exactly when they hold the same characters equally often,
// whatever their order. The parameter is a copy, so the caller's text keeps its order.
Text sortedCopy(Text t) {
    std::sort(t.begin(), t.end());
    return t;
}

// ---- FormatCharNumbers ----

// The case a length takes and that case's threshold, shift and pattern, as
// the plan gives them.
struct FormatCaseValues {
    // Digits below this value stand alone in the output; the others are written as three-character
    // units.
    int32_t threshold;
    int32_t shift;
    Text pattern;
};

// The remainder of the length selects the case. Any remainder that matches neither of the first
// two falls through to the third, so no length is left without one.
FormatCaseValues formatCaseFor(int32_t length) {
    const auto& p = FormatCharNumbersPlan;
    const int32_t r = length % p.FormatCaseDivisor;
    if (r == p.FormatCase1) {
        return {p.FormatLess1 + p.FormatThreshold1, p.FormatShift1, Text(p.FormatPattern1Text)};
    }
    if (r == p.FormatCase2) {
        return {p.FormatLess2 + p.FormatThreshold2, p.FormatShift2, Text(p.FormatPattern2Text)};
    }
    return {p.FormatLess3 + p.FormatThreshold3, p.FormatShift3, Text(p.FormatPattern3Text)};
}

TEST_F(SetupStages, FormatCharNumbersWritesEveryDigitAndCanBeReadBack) {
    for (int n = 0; n < 200; ++n) {
        const Text digits = randomDigits(8, 200);
        const Text out = FormatCharNumbers(*s, ui, digits);
        ASSERT_EQ(out.find_first_not_of(u"0123456789"), Text::npos);
        // Read it back unit by unit: a unit that begins with the pattern's
        // lead digit is three characters, any other one.
        const FormatCaseValues c = formatCaseFor(len(digits));
        Text back;
        for (size_t i = 0; i < out.size();) {
            if (out[i] == c.pattern[0]) {
                // The two characters after the lead digit hold the digit less the shift. Were the
                // shift 4, "03" would read 3 and give back 7.
                back += static_cast<char16_t>(u'0' + readNumber(out.substr(i + 1, 2)) + c.shift);
                i += 3;
            } else {
                ASSERT_LT(out[i] - u'0', c.threshold);
                back += out[i++];
            }
        }
        ASSERT_EQ(back, digits);
    }
}

TEST_F(SetupStages, FormatCharNumbersHasACaseForEveryLength) {
    for (int length = 0; length < 12; ++length) {
        const Text digits(static_cast<size_t>(length), u'1');
        // An unchanged length shows that each 1 was written as one character, not as a unit of
        // three; length 0 covers the empty text.
        EXPECT_EQ(len(FormatCharNumbers(*s, ui, digits)), length) << length;
    }
}

// ---- WalkDigitShift ----

TEST_F(SetupStages, WalkDigitShiftAddsOneModuloTen) {
    EXPECT_EQ(WalkDigitShift(*s, ui, u"0123456789"), u"1234567890");
    // Each digit wraps by itself with no carry to its neighbour: 9 becomes 0 and the 0 beside it
    // becomes 1.
    EXPECT_EQ(RelayWalkDigitShift(*s, ui, u"9090"), u"0101");
    EXPECT_EQ(WalkDigitShift(*s, ui, u""), u"");
}

TEST_F(SetupStages, WalkDigitShiftRefusesACharacterThatIsNotADigit) {
    EXPECT_EQ(raisedKind([&] { WalkDigitShift(*s, ui, u"12a4"); }), ErrorKind::TypeMismatch);
    EXPECT_EQ(raisedKind([&] { WalkDigitShift(*s, ui, u"1 3"); }), ErrorKind::TypeMismatch);
}

// ---- The round transpositions ----

TEST_F(SetupStages, RoundTranspositionsRearrangeWithoutLosingACharacter) {
    for (int n = 0; n < 100; ++n) {
        const Text digits = randomDigits(30, 400);
        // Drawn as int and then narrowed, because the standard does not define
        // uniform_int_distribution for uint8_t. The upper bound is the largest RoundBias that the
        // KeyPiecesA test accepts.
        const auto bias = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 90)(rng));
        const Text shuffled = ShuffleRounds2(*s, ui, digits, bias);
        ASSERT_EQ(sortedCopy(shuffled), sortedCopy(digits));
        const Text moved = WalkTransposeArgs5(*s, ui, digits, bias, -3);
        ASSERT_EQ(sortedCopy(moved), sortedCopy(digits));
    }
}

TEST_F(SetupStages, APowerOfARoundIsThatManyRounds) {
    const TextRound round = [](const Text& t) {
        // For example, "abcdef" becomes "def" followed by "cba".
        return right(t, len(t) - 3) + reversed(left(t, 3)); // a reverse-move of three
    };
    const Text text = u"abcdefghijklmnopq";
    Text literal = text;
    for (int r = 0; r <= 40; ++r) {
        const auto p = RoundPermutation::of(len(text), round);
        ASSERT_TRUE(p);
        // Compared before the next round is applied, so `literal` holds exactly r rounds here and
        // r = 0 checks that the zeroth power changes nothing.
        EXPECT_EQ(p->applyPower(text, r), literal) << r;
        literal = round(literal);
    }
    // A round that drops a character is no permutation: run literally.
    EXPECT_FALSE(RoundPermutation::of(10, [](const Text& t) { return right(t, len(t) - 1); }));
}

TEST_F(SetupStages, AStopDuringTheRoundsGivesTheEmptyText) {
    ui.atPump(5, [&] { s->AbortOrError = true; });
    EXPECT_EQ(ShuffleRounds2(*s, ui, randomDigits(40, 40), 20), u"");
}

// ---- SplitTailField ----

TEST_F(SetupStages, SplitTailFieldCutsHeadAndTailThatMeet) {
    const int32_t term = TailFieldPlan.TailFieldTerm;
    for (int length = 40; length < 60; ++length) {
        const Text text = randomDigits(length, length);
        // Letters can never match a digit text, so a call that left the field untouched would fail
        // the comparison below.
        s->TailField = u"stale";
        const Text head = SplitTailField(*s, text, term);
        // The head is returned while the tail goes into the session; joined, they must give the
        // text with no gap and no overlap.
        EXPECT_EQ(head + s->TailField, text) << length;
        EXPECT_FALSE(s->TailField.empty()) << length;
    }
}

// ---- The walk selectors ----

TEST_F(SetupStages, PipeLengthModIsTheLengthModuloItsDivisor) {
    const int32_t d = WalkSelectorsPlan.LengthModDivisor;
    for (int length : {0, 1, 7, 40, 123}) {
        const Text text = randomDigits(length, length);
        EXPECT_EQ(PipeLengthMod(*s, ui, text), length % d) << length;
    }
}

TEST_F(SetupStages, PipeInsertMarkerPutsKeyFiveIn) {
    s->KeyFive = u"13579";
    const int32_t at = WalkSelectorsPlan.InsertMarkerCount;
    const Text text = randomDigits(40, 60);
    // KeyFive goes in after the first `at` characters and replaces nothing, so the result is five
    // characters longer than the text.
    EXPECT_EQ(PipeInsertMarker(*s, ui, text), left(text, at) + u"13579" + mid(text, at + 1));
}

TEST_F(SetupStages, ThePicksTakeACharacterFromTheEnd) {
    // An empty text gives one blank, not an empty pick.
    EXPECT_EQ(WalkPickFromEnd(*s, u""), u" ");
    EXPECT_EQ(WalkPickFromEnd(*s, u"7"), u"7"); // shorter than the count: the first
    const Text text = u"0123456789";
    // Each character equals its own index, so a wrong pick shows its position. The 10 is the
    // text's length: a count of 1 would mean the last character.
    EXPECT_EQ(WalkPickFromEnd(*s, text), Text(1, text[10 - WalkSelectorsPlan.PickFromEndCount]));
    EXPECT_EQ(WalkPickFromEndAbs(*s, text),
              Text(1, text[10 - WalkSelectorsPlan.PickFromEndAbsCount]));
    // Through the pipelines, a digit piece gives a digit.
    const Text pick = PipePickFromEnd(*s, ui, u"02100");
    EXPECT_NE(Text(u"0123456789").find(pick), Text::npos);
}

TEST_F(SetupStages, AStopInsidePipeInsertMarkerEndsQuietly) {
    ui.atPump(3, [&] { s->AbortOrError = true; });
    EXPECT_EQ(PipeInsertMarker(*s, ui, randomDigits(50, 50)), u"");
}

// ---- TwoDigitCodes ----

TEST(TwoDigitCodes, TheTwoDigitForm) {
    EXPECT_EQ(twoDigitForm(0), u"00");
    EXPECT_EQ(twoDigitForm(7), u"07");
    EXPECT_EQ(twoDigitForm(123), u"123");
    // The sign stands outside the padding, so -5 gets its zero after the minus; 123 above shows
    // that longer numbers are not cut.
    EXPECT_EQ(twoDigitForm(-5), u"-05");
    EXPECT_EQ(twoDigitForm(99), u"99");
}

TEST_F(SetupStages, TwoDigitCodesWritesDigitsThatReadBack) {
    const auto& p = KeyPiecesPlan;
    for (int n = 0; n < 200; ++n) {
        const Text digits = randomDigits(1, 200);
        const Text out = RelayTwoDigitCodes(*s, ui, digits);
        const bool caseA = len(digits) % p.CodesDivisor == p.CodesCaseA;
        // The lowest digit that is written as a code; smaller ones are copied as they are. A plain
        // 9 in the output would be taken for the start of a code.
        const int32_t hold =
            caseA ? p.CodesKeepOffsetA + p.CodesThresholdA : p.CodesKeepOffsetB + p.CodesThresholdB;
        const int32_t q = caseA ? p.CodesOffsetA : p.CodesOffsetB;
        Text back;
        for (size_t i = 0; i < out.size();) {
            if (out[i] == u'9') { // a code: digit - q from 90 up
                // Since a code is at least 90 and a digit at most 9, q has to be negative. Were q
                // -85, the digit 8 would be written 93, and 93 - 85 gives 8 again.
                back += static_cast<char16_t>(u'0' + readNumber(out.substr(i, 2)) + q);
                i += 2;
            } else {
                ASSERT_LT(out[i] - u'0', hold);
                back += out[i++];
            }
        }
        ASSERT_EQ(back, digits);
    }
}

// ---- Key pieces ----

TEST(KeyPieces, ACodeReadBackwards) {
    // The reversed digits are "021", and the leading zero drops out of the number. A minus sign
    // keeps its place in front, as the next case shows.
    EXPECT_EQ(reversedNumber(u"120"), 21);
    EXPECT_EQ(reversedNumber(u"-45"), -54);
    EXPECT_EQ(reversedNumber(u"12300"), 321);
    EXPECT_EQ(reversedNumber(u"0"), 0);
}

TEST_F(SetupStages, KeyPiecesBReadsItsNumberPieceBackwards) {
    const auto& p = KeyPiecesPlan;
    // The pieces "120" and "12-" below are written by hand with three characters, so another piece
    // length would make the expected values meaningless.
    ASSERT_EQ(p.NumberPieceLength, 3);
    // One character short of the start position, so that the number piece begins right after this
    // filler.
    const Text before(static_cast<size_t>(p.NumberPieceStart - 1), u'5');
    const Text after = u"44444444444444444444";
    // "120" reads 21, "12-" reads -21 (the piece ends in "-").
    EXPECT_EQ(KeyPiecesB(*s, before + u"120" + after), numberText(21 * p.PiecesResultFactor));
    EXPECT_EQ(RelayKeyPiecesB(*s, before + u"12-" + after), numberText(-21 * p.PiecesResultFactor));
    const Text side = before + u"120" + after;
    // The session now holds the pieces of the relay call, the latest one, hence "12-" in the
    // expected text. `side` has the same length, so its length serves here: the piece is the whole
    // text without its first character.
    EXPECT_EQ(s->KeyPiece6, right(before + u"12-" + after, len(side) - 1));
    EXPECT_EQ(s->KeyPiece5, mid(before + u"12-" + after, p.Piece5Start, p.Piece5Length));
}

TEST_F(SetupStages, KeyPiecesAGivesDigitPiecesAndASmallRoundBias) {
    // Each key has exactly five characters, from ASCII through half-width kana and kanji to outer
    // blanks and extreme 16-bit values. The last literal is split because "ab" directly after
    // \x0001 would be read as more hex digits.
    for (const Text& key : {Text(u"abcde"), Text(u"\xFF71\xFF72\xFF73\xFF74\xFF75"),
                            Text(u"漢字のかぎ"), Text(u"  x  "),
                            Text(u"\x8000\xFFFF\x0001"
                                 u"ab")}) {
        EXPECT_EQ(KeyPiecesA(*s, key), 1);
        for (const Text* piece : {&s->KeyPiece1, &s->KeyPiece2, &s->KeyPiece3, &s->KeyPiece4}) {
            EXPECT_FALSE(piece->empty());
            EXPECT_EQ(piece->find_first_not_of(u"0123456789"), Text::npos);
        }
        EXPECT_LE(s->RoundBias, 90);
    }
    // A key that is too short is reported by raising an error, not through the return value.
    EXPECT_EQ(raisedKind([&] { KeyPiecesA(*s, u"ab"); }), ErrorKind::InvalidArgument);
}

} // namespace
} // namespace korimaru

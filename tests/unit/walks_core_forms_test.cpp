// The forms of the two-move rounds', the leading field's and the ten-case
// substitution's constants (tools/constgen/walks/CoreOpeningWalks.cpp,
// TenCaseWalks.cpp), checked on the generated programs apart from the
// generator, and the ten-case outputs formed from the stage's small numbers
// (that every walk gives its planned value is walks_plan_test.cpp's work):
//   - a walk digit is a chain of one-digit reads of DigitsShort, DigitsLong
//     and DigitSetA, each read at a·x + b of the digit before it, from a read
//     at a fixed place; a walk that gives the same digit as a constant, or
//     reads another string, is not one;
//   - a number from digits is a run of DigitsLong whose start and length are
//     walk values; the two-move bound joins several such runs; the first
//     compare value's run is as long as the number a second run spells, whose
//     own length is a walk digit;
//   - the other constants are a walk digit, or a walk digit in a fixed
//     linear form (5 less it, |it - 7|, it plus a small constant); those the
//     decrypt core reads inside its alternate-digit stretch give the same
//     with DigitsLongAlt standing in for DigitsLong;
//   - the ten-case start is the plain difference of two walk digits;
//   - each output is the sum of small numbers (plus, for three cases, a walk
//     digit) that gives its planned digit, the planned digits are the
//     substitution WalkDigitSubst1 undoes, and the small numbers are 1 to 7.

#include "cipher/encode/SmallNumberTexts.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "cipher/generated/TenCaseWalks.h"
#include "generated/TenCasePlan.h"
#include "generated/WalkDigitSubstPlan.h"
#include "support/StartedSession.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace korimaru {
namespace {

using testing::targetSession;

std::string where(const WalkDef& w, std::size_t op) {
    return std::string(w.name) + " op " + std::to_string(op);
}

bool isWalkDigitSource(WalkSource src) {
    const auto i = static_cast<int>(src);
    return src == WalkSource::DigitsShort || src == WalkSource::DigitsLong ||
           (i >= static_cast<int>(digitSetA(0)) && i <= static_cast<int>(digitSetA(9)));
}

// Op `r` of `w` is a walk digit: the last read of a chain.
void expectWalkDigit(const WalkDef& w, uint16_t r) {
    ASSERT_LT(r, w.ops.size()) << w.name;
    for (uint16_t at = r;; at = w.ops[at].x) {
        const WalkOp& op = w.ops[at];
        ASSERT_EQ(op.code, WalkOpCode::Read) << where(w, at) << " in the chain of op " << r;
        EXPECT_TRUE(isWalkDigitSource(op.src))
            << where(w, at) << " reads " << walkSourceName(op.src);
        if (op.x == kNoReg) {
            EXPECT_EQ(op.form, StepForm::Fixed) << where(w, at);
            return;
        }
        EXPECT_NE(op.form, StepForm::Derived) << where(w, at) << ": not a step of one digit";
        ASSERT_LT(op.x, at) << where(w, at);
    }
}

// a·d + b of a walk digit d.
struct DigitForm {
    int32_t a = 1;
    int32_t b = 0;
};

// Op `r` of `w` is a walk digit in a linear form (Lin ops over it, or none).
DigitForm formOfWalkDigit(const WalkDef& w, uint16_t r) {
    DigitForm f;
    while (r < w.ops.size() && w.ops[r].code == WalkOpCode::Lin) {
        const WalkOp& lin = w.ops[r];
        f = {f.a * lin.a, f.a * lin.b + f.b};
        r = lin.x;
    }
    expectWalkDigit(w, r);
    return f;
}

// Op `r` of `w` is a run of DigitsLong from a walk-given place; returns the op
// that gives its length.
uint16_t expectRunFromWalk(const WalkDef& w, uint16_t r) {
    const WalkOp& op = w.ops[r];
    EXPECT_EQ(op.code, WalkOpCode::Run) << where(w, r);
    EXPECT_EQ(op.src, WalkSource::DigitsLong) << where(w, r);
    EXPECT_NE(op.x, kNoReg) << where(w, r) << ": a run from a fixed place";
    if (op.x != kNoReg) {
        expectWalkDigit(w, op.x);
    }
    return op.y;
}

// A number from digits: a run whose start and length are walk digits.
void expectNumberFromDigits(const WalkDef& w, uint16_t r) {
    expectWalkDigit(w, expectRunFromWalk(w, r));
}

uint16_t lastOp(const WalkDef& w) {
    return static_cast<uint16_t>(w.ops.size() - 1);
}

TEST(CoreWalkForms, TheTwoMoveNumbersAreRunsOfWalkGivenStartAndLength) {
    for (const WalkDef* w : {&kWalkTwoMoveCut1Enc, &kWalkTwoMoveKeep1Enc, &kWalkTwoMoveCut2Enc,
                             &kWalkTwoMoveKeep2Enc, &kWalkTwoMoveBoundDec}) {
        expectNumberFromDigits(*w, lastOp(*w));
    }
    const WalkDef& bound = kWalkTwoMoveBoundEnc;
    const WalkOp& join = bound.ops[lastOp(bound)];
    ASSERT_EQ(join.code, WalkOpCode::Join);
    EXPECT_GE(join.y, 2) << "the bound joins several runs";
    for (uint16_t r = join.x; r < join.x + join.y; ++r) {
        expectNumberFromDigits(bound, r);
    }
    // i0 = |d - d'|.
    const WalkOp& start = kWalkTwoMoveStartEnc.ops[lastOp(kWalkTwoMoveStartEnc)];
    ASSERT_EQ(start.code, WalkOpCode::Abs);
    const WalkOp& diff = kWalkTwoMoveStartEnc.ops[start.x];
    ASSERT_EQ(diff.code, WalkOpCode::Sub);
    EXPECT_EQ(diff.b, 0);
    expectWalkDigit(kWalkTwoMoveStartEnc, diff.x);
    expectWalkDigit(kWalkTwoMoveStartEnc, diff.y);
}

// The two-move rounds' other constants and the field's: walk digits, each in
// the form its role has (d, 5 - d, |d - 7|, d plus a small constant). The
// decrypt side's start, bound and cut lengths are read inside the
// alternate-digit stretch, where they must give what they give outside it.
TEST(CoreWalkForms, TheOtherTwoMoveAndFieldConstantsAreWalkDigitsInTheirForms) {
    struct Case {
        const WalkDef* walk;
        int32_t a;   // a·d + b
        int32_t bLo; // b within bLo..bHi
        int32_t bHi;
        bool absolute = false;
    };
    const Case cases[] = {
        {&kWalkTwoMoveStartDec, 1, -7, -7, true}, // j0 = |d - 7|
        {&kWalkTwoMoveCut1Dec, 1, 0, 0},          // d1
        {&kWalkTwoMoveKeep1Dec, 1, 0, 0},         // h1
        {&kWalkTwoMoveCut2Dec, 1, 0, 0},          // d2
        {&kWalkTwoMoveKeep2Dec, 1, 0, 0},         // h2
        {&kWalkFieldWidthEnc, -1, 5, 5},          // u = 5 - d
        {&kWalkFieldLengthEnc, 1, 0, 0},          // f
        {&kWalkFieldOffset1Enc, 1, 0, 0},         // e1
        {&kWalkFieldOffset2Enc, 1, 0, 0},         // e2
        {&kWalkFieldCaseEnc1, 1, 0, 0},           // W1 .. W10
        {&kWalkFieldCaseEnc2, 1, 0, 0},
        {&kWalkFieldCaseEnc3, 1, 0, 0},
        {&kWalkFieldCaseEnc4, 1, 0, 0},
        {&kWalkFieldCaseEnc5, 1, 0, 0},
        {&kWalkFieldCaseEnc6, 1, 0, 0},
        {&kWalkFieldCaseEnc7, 1, 0, 0},
        {&kWalkFieldCaseEnc8, 1, 0, 0},
        {&kWalkFieldCaseEnc9, 1, 0, 0},
        {&kWalkFieldCaseEnc10, 1, 0, 0},
        {&kWalkFieldStartEnc1, 1, 0, 9}, // E1 .. E10: a walk digit plus a small constant
        {&kWalkFieldStartEnc2, 1, 0, 9},
        {&kWalkFieldStartEnc3, 1, 0, 9},
        {&kWalkFieldStartEnc4, 1, 0, 9},
        {&kWalkFieldStartEnc5, 1, 0, 9},
        {&kWalkFieldStartEnc6, 1, 0, 9},
        {&kWalkFieldStartEnc7, 1, 0, 9},
        {&kWalkFieldStartEnc8, 1, 0, 9},
        {&kWalkFieldStartEnc9, 1, 0, 9},
        {&kWalkFieldStartEnc10, 1, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.walk->name));
        uint16_t r = lastOp(*c.walk);
        DigitForm outer;
        const bool absolute = c.walk->ops[r].code == WalkOpCode::Abs;
        EXPECT_EQ(absolute, c.absolute);
        if (absolute) {
            outer = {c.walk->ops[r].a, c.walk->ops[r].b};
            r = c.walk->ops[r].x;
        }
        const DigitForm inner = formOfWalkDigit(*c.walk, r);
        DigitForm f{outer.a * inner.a, outer.a * inner.b + outer.b};
        if (absolute && f.a < 0) { // |-d + 7| is |d - 7|
            f = {-f.a, -f.b};
        }
        EXPECT_EQ(f.a, c.a);
        EXPECT_GE(f.b, c.bLo);
        EXPECT_LE(f.b, c.bHi);
    }
    auto s = targetSession();
    for (const WalkDef* w : {&kWalkTwoMoveStartDec, &kWalkTwoMoveBoundDec, &kWalkTwoMoveCut1Dec,
                             &kWalkTwoMoveKeep1Dec, &kWalkTwoMoveCut2Dec, &kWalkTwoMoveKeep2Dec}) {
        EXPECT_EQ(s->Walks.value(s->Tables, *w, LongDigits::Alt), s->Walks.value(s->Tables, *w))
            << w->name << " changes inside the stretch";
    }
}

TEST(CoreWalkForms, TheTenCaseWalksHaveTheirForms) {
    // k0: a difference of two walk digits and nothing more.
    const WalkOp& start = kWalkTenCaseStart.ops[lastOp(kWalkTenCaseStart)];
    ASSERT_EQ(start.code, WalkOpCode::Sub);
    EXPECT_EQ(start.b, 0) << "k0 adds a constant";
    expectWalkDigit(kWalkTenCaseStart, start.x);
    expectWalkDigit(kWalkTenCaseStart, start.y);
    // X1: its run is as long as the number a second run spells, whose length
    // is a walk digit.
    const uint16_t length = expectRunFromWalk(kWalkTenCaseCompare1, lastOp(kWalkTenCaseCompare1));
    expectNumberFromDigits(kWalkTenCaseCompare1, length);
    // X2, X3: runs whose length is a walk digit; X4-X10: walk digits.
    expectNumberFromDigits(kWalkTenCaseCompare2, lastOp(kWalkTenCaseCompare2));
    expectNumberFromDigits(kWalkTenCaseCompare3, lastOp(kWalkTenCaseCompare3));
    for (const WalkDef* w :
         {&kWalkTenCaseCompare4, &kWalkTenCaseCompare5, &kWalkTenCaseCompare6,
          &kWalkTenCaseCompare7, &kWalkTenCaseCompare8, &kWalkTenCaseCompare9,
          &kWalkTenCaseCompare10, &kWalkTenCaseOutputDigit7, &kWalkTenCaseOutputDigit9,
          &kWalkTenCaseOutputDigit10, &kWalkTenCaseSliceDigit}) {
        expectWalkDigit(*w, lastOp(*w));
    }
}

TEST(SmallNumbers, TheSevenTextsHoldOneToSevenUntilEmptied) {
    SmallNumberTexts small;
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(small.text(i), Text(1, static_cast<char16_t>(u'0' + i)));
        EXPECT_EQ(small.value(i), i);
    }
    EXPECT_EQ(small.sum({7, -1, 2}), 5);
    EXPECT_EQ(small.sum({3, +1, 6}), 9);
    small.clear();
    for (int i = 1; i <= 7; ++i) {
        EXPECT_TRUE(small.text(i).empty()) << i;
        EXPECT_EQ(small.value(i), 0) << i;
    }
}

// Each case of the substitution, as the stage forms it: its compare value,
// and its output from the small numbers (and, for three cases, a walk digit),
// against the plan; the plan's outputs are the images WalkDigitSubst1 undoes.
TEST(TenCaseConstants, EveryCaseWritesThePlannedImageOfItsDigit) {
    const auto& p = TenCasePlan;
    const auto& undo = WalkDigitSubstPlan;
    const std::array<int32_t, 10> image = {
        undo.TenCaseImage0, undo.TenCaseImage1, undo.TenCaseImage2, undo.TenCaseImage3,
        undo.TenCaseImage4, undo.TenCaseImage5, undo.TenCaseImage6, undo.TenCaseImage7,
        undo.TenCaseImage8, undo.TenCaseImage9};
    struct Case {
        const WalkDef* compare;
        int32_t plannedCompare;
        const SmallNumberSum* sum;
        const WalkDef* digit; // null: the sum alone
    };
    const Case cases[] = {
        {&kWalkTenCaseCompare1, p.TenCaseCompare1, &kSmallTenCaseOutput1, nullptr},
        {&kWalkTenCaseCompare2, p.TenCaseCompare2, &kSmallTenCaseOutput2, nullptr},
        {&kWalkTenCaseCompare3, p.TenCaseCompare3, &kSmallTenCaseOutput3, nullptr},
        {&kWalkTenCaseCompare4, p.TenCaseCompare4, &kSmallTenCaseOutput4, nullptr},
        {&kWalkTenCaseCompare5, p.TenCaseCompare5, &kSmallTenCaseOutput5, nullptr},
        {&kWalkTenCaseCompare6, p.TenCaseCompare6, &kSmallTenCaseOutput6, nullptr},
        {&kWalkTenCaseCompare7, p.TenCaseCompare7, &kSmallTenCaseOutput7,
         &kWalkTenCaseOutputDigit7},
        {&kWalkTenCaseCompare8, p.TenCaseCompare8, &kSmallTenCaseOutput8, nullptr},
        {&kWalkTenCaseCompare9, p.TenCaseCompare9, &kSmallTenCaseOutput9,
         &kWalkTenCaseOutputDigit9},
        {&kWalkTenCaseCompare10, p.TenCaseCompare10, &kSmallTenCaseOutput10,
         &kWalkTenCaseOutputDigit10},
    };
    auto s = targetSession();
    const SmallNumberTexts small;
    std::array<bool, 10> seen{};
    for (const Case& c : cases) {
        const int32_t x = s->walkInt32(*c.compare);
        EXPECT_EQ(x, c.plannedCompare) << c.compare->name;
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 9);
        EXPECT_FALSE(seen[static_cast<std::size_t>(x)]) << c.compare->name << " repeats " << x;
        seen[static_cast<std::size_t>(x)] = true;
        const int32_t y = small.sum(*c.sum) + (c.digit ? s->walkInt32(*c.digit) : 0);
        EXPECT_EQ(y, image[static_cast<std::size_t>(x)]) << c.compare->name;
    }
    // k0 = 1 and a slice of at least one character (AltCutTerm is 1 or more).
    EXPECT_EQ(s->walkInt32(kWalkTenCaseStart), 1);
    EXPECT_EQ(s->walkInt32(kWalkTenCaseSliceDigit) + small.sum(kSmallTenCaseSlice),
              p.TenCaseSliceTerm);
    EXPECT_GE(p.TenCaseSliceTerm, 0);
}

} // namespace
} // namespace korimaru

// The walk constants of the two-stream split and of the merge that undoes it.
//
// The split deals a text position by position into two streams by the
// remainder of the position modulo a modulus, and returns the other stream
// reversed followed by the matching stream. The merge cuts its text at a split
// point worked out from the length, reverses the head and riffles head and
// tail back together, one run of each per round. The merge undoes the split
// for every length only with the values planned here, so both sides read them
// under one name:
//   StreamStart   1  the split deals from position 1 and the merge's rounds
//                    start at 1: every character is dealt and put back;
//   StreamPiece   1  one character per position and per run (a longer piece
//                    repeats characters, 0 drops them);
//   StreamModulus 2  two streams by parity; the merge divides the length by 2;
//   StreamResidue 0  even positions go to the matching stream, odd positions
//                    (reversed) in front; the merge's exact-division class is
//                    the even lengths;
//   OddLengthAddend 1  an odd length's head holds one more character: the
//                    split point is n/2 rounded down, plus 1.
// The merge's head guard must exceed its bound offset (or the head is
// dropped); the bound offset is never negative (or the last characters are
// lost) and the branch modulus never 0.
//
// Shapes. The split's four walks keep the shapes of the transform: a 72-read
// chain, two products giving positions and an absolute difference of two
// chains giving the length of the start position's read; a 44-read chain, one
// more digit, a backward join and a 19-read chain, a 4-read chain and a fixed
// expression of 27 set-A digits for the piece length; a backward join of two
// constants, a 37-read chain, a 139-read chain and a fixed expression of 28
// set-A digits for the modulus; a digit that is the length of a run for the
// residue. Each is a read of DigitsLong of a walk-given length, so each value
// is planned as its one-digit text. The merge's values are single walk digits,
// or small numbers formed from walk digits, as the transform describes them.
//
// Every step's coefficients are drawn from ranges that always read inside
// their source: DigitsShort and DigitsLong at a·x + b with b >= 1, a set-A
// string (13 to 17 digits) at x + b with b of 1-4.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::StepForm;
using korimaru::WalkSource;

// A fixed expression: `count` fixed-place digits of DigitSetA, added and
// subtracted in turn, two of them multiplied together, plus `added`. The last
// term is a plain digit added (the solver lands the expression on it).
Shape setAExpression(int count, int32_t added) {
    std::vector<Term> terms;
    const int plain = count - 2;
    for (int k = 0; k < plain - 1; ++k) {
        terms.push_back({k % 2 == 0 ? -1 : +1, digit(digitSetA(k % 10))});
        if (k == plain / 2) {
            terms.push_back({+1, product(digit(digitSetA(3)), digit(digitSetA(7)))});
        }
    }
    terms.push_back({+1, digit(digitSetA(5))});
    return combine(std::move(terms), added);
}

// The start position: one digit of DigitsLong at the position the product of
// a set-A digit and a DigitsShort digit gives, that digit read at the product
// of another DigitsShort digit and the last digit of a 72-read chain; the
// run's length is the absolute difference of the last digits of a 13-read and
// a 7-read chain over DigitSetA.
Shape splitStartShape() {
    const Shape chain72 = chain(DS, mixedSteps("SplitStart/72", {29, 30, 12}));
    const Shape shortDigit = readAt(DS, product(digit(DS), chain72));
    const Shape position = product(digit(digitSetA(4)), shortDigit);
    const Shape length =
        absolute(difference(chain(digitSetA(6), mixedSteps("SplitStart/13", {0, 0, 12})),
                            chain(digitSetA(2), mixedSteps("SplitStart/7", {0, 0, 6}))));
    return runAt(DL, position, step(DL, StepForm::Derived, {1, 1}, {0, 0}), length, 1);
}

// The piece length: a 44-read chain and one more DigitsLong digit, joined
// with the difference of a DigitsShort and a DigitsLong digit and read
// backwards, start a 19-read chain; a 4-read chain over DigitSetA and a fixed
// expression of 27 set-A digits give a run whose value is the length of the
// final run, read at a place the 19-read chain gives.
Shape splitPieceShape() {
    std::vector<StepSpec> steps44 = mixedSteps("SplitPiece/44", {16, 14, 13});
    steps44.push_back(step(DL, StepForm::AXB, {1, 9}, {1, 9})); // the extra DigitsLong digit
    const Shape joined =
        joinedBack({chain(DL, std::move(steps44)), difference(digit(DS), digit(DL))});
    // The joined value reads up to 99: the 19-read chain's first step adds to it.
    std::vector<StepSpec> steps19 = mixedSteps("SplitPiece/19", {7, 5, 6});
    steps19.insert(steps19.begin(), step(DL, StepForm::XB, {1, 1}, {1, 9}));
    const Shape chain19 = chainFrom(joined, std::move(steps19));
    const Shape chain4 = chain(digitSetA(8), mixedSteps("SplitPiece/4", {0, 0, 3}));
    const Shape firstLength =
        runAt(DL, chain4, step(DL, StepForm::AXB, {1, 9}, {1, 9}), setAExpression(27, -24), 1);
    return runAt(DL, chain19, step(DL, StepForm::AXB, {1, 9}, {1, 9}), firstLength, 1);
}

// The modulus: a DigitsShort digit at the place two constants give, joined
// and read backwards ("8" "11": 118), added to the last digit of a 37-read
// chain, is the place of a set-A digit that starts a 139-read chain; a fixed
// expression of 28 set-A digits gives the length of a run at a fixed place,
// whose value is the length of the final run, read at a place the 139-read
// chain gives.
Shape splitModulusShape() {
    const Shape placed = readAt(DS, joinedBack({constant(8), constant(11)}));
    const Shape chain37 = chain(DS, mixedSteps("SplitModulus/37", {13, 13, 10}));
    const Shape head = readAt(digitSetA(5), sum({chain37, placed}));
    const Shape chain139 = chainFrom(head, mixedSteps("SplitModulus/139", {43, 47, 49}));
    const Shape firstLength = runOfLength(DL, setAExpression(28, -24), 1);
    return runAt(DL, chain139, step(DL, StepForm::AXB, {1, 9}, {1, 9}), firstLength, 1);
}

std::string checkPlan(const ValuePlan& plan) {
    if (plan.value("MergeHeadGuard") <= plan.value("MergeBoundOffset")) {
        return "the head guard does not exceed the bound offset: the merge would drop the head";
    }
    return {};
}

} // namespace

WalkGroup splitMergeWalks() {
    WalkGroup g;
    g.name = "SplitMerge";
    g.layer = "transforms";
    g.generatorFile = "walks/SplitMergeWalks.cpp";
    g.about = "The walk constants of the two-stream split (SplitTwoStreams) and of the merge that\n"
              "undoes it (MergeTwoStreams). Both read them with DigitsLong in force; the split's\n"
              "start, piece length, modulus and residue equal the merge's first round, runs,\n"
              "divisors and class by construction. src/transforms/SplitTwoStreams.cpp and\n"
              "src/transforms/MergeTwoStreams.cpp read them.";

    g.values = {
        fixedValue("StreamStart", 1,
                   "the split deals from the first position and the merge's rounds start at 1: "
                   "every character is dealt and put back"),
        fixedValue("StreamPiece", 1,
                   "one character per position and per run: a longer piece repeats characters, "
                   "0 drops them"),
        fixedValue("StreamModulus", 2, "two streams by parity; the merge halves the length"),
        fixedValue("StreamResidue", 0,
                   "even positions make the matching stream, odd ones the other (put first, "
                   "reversed), which the merge's head takes back; its exact class is the even "
                   "lengths"),
        fixedValue("OddLengthAddend", 1,
                   "an odd length's head holds one character more than half the length, "
                   "rounded down"),
        drawn("MergeBoundOffset", 0, 5,
              "rounds past the end of both streams append nothing; negative would lose the last "
              "characters"),
        drawn("MergeHeadGuard", 5, 14,
              "a walk digit plus 5; greater than MergeBoundOffset, or the head is dropped"),
        drawn("MergeBranchModulus", 2, 9,
              "not 0; from 2 on, some lengths take the paired round form and some the guarded"),
    };
    g.check = checkPlan;

    const auto A = [](int i) { return digitSetA(i); };
    g.walks = {
        WalkSpec{"SplitStart", "StreamStart", splitStartShape()},
        WalkSpec{"SplitPiece", "StreamPiece", splitPieceShape()},
        WalkSpec{"SplitModulus", "StreamModulus", splitModulusShape()},
        WalkSpec{"SplitResidue", "StreamResidue", runOfLength(DL, digit(DL), 1)},

        WalkSpec{"MergeBoundOffset", "MergeBoundOffset", difference(digit(A(1)), digit(A(9)))},
        WalkSpec{"MergeLengthModulus", "StreamModulus",
                 walkDigit("MergeLengthModulus", DS, {2, 3, 2})},
        WalkSpec{"MergeLengthClass", "StreamResidue", digit(DL)},
        WalkSpec{"MergeMatchDivisor", "StreamModulus",
                 walkDigit("MergeMatchDivisor", A(0), {3, 3, 1})},
        WalkSpec{"MergeOtherDivisor", "StreamModulus",
                 walkDigit("MergeOtherDivisor", DL, {1, 4, 2})},
        WalkSpec{"MergeOtherAddend", "OddLengthAddend", digit(DL)},
        WalkSpec{"MergeHeadGuard", "MergeHeadGuard",
                 combine({{+1, walkDigit("MergeHeadGuard", DS, {2, 2, 2})}}, 5)},
        WalkSpec{"MergeStart", "StreamStart",
                 absolute(difference(walkDigit("MergeStart/a", DL, {2, 2, 1}),
                                     walkDigit("MergeStart/b", A(3), {1, 3, 1})))},
        WalkSpec{"MergeBranchModulus", "MergeBranchModulus",
                 walkDigit("MergeBranchModulus", DS, {3, 2, 2})},
        WalkSpec{"MergePairedHeadRun", "StreamPiece",
                 absolute(difference(walkDigit("MergePairedHeadRun/a", A(7), {2, 2, 1}),
                                     walkDigit("MergePairedHeadRun/b", DS, {1, 3, 2})))},
        WalkSpec{"MergePairedTailRun", "StreamPiece",
                 absolute(difference(walkDigit("MergePairedTailRun/a", DL, {3, 1, 1}),
                                     walkDigit("MergePairedTailRun/b", DS, {2, 2, 2})))},
        WalkSpec{"MergeGuardedHeadRun", "StreamPiece",
                 combine({{+1, walkDigit("MergeGuardedHeadRun", A(2), {2, 3, 1})}}, -4)},
        WalkSpec{"MergeGuardedTailRun", "StreamPiece",
                 difference(walkDigit("MergeGuardedTailRun/a", DS, {2, 2, 2}),
                            walkDigit("MergeGuardedTailRun/b", DL, {1, 2, 2}))},
    };
    return g;
}

} // namespace constgen

// The walk constants of SplitTailField, the key-code setup's tail-field cut.
//
// SplitTailField picks a form by its text's length modulo M, shifted by C0;
// each form puts the text's last t characters into TailField and returns its
// first L - c + n characters, where n (TailFieldTerm) is the length term the
// setup passes. The values:
//   - M = 3 and the three case values are C0, C0 + 1 and C0 + 2 in an order
//     drawn from the seed, so every length takes a form;
//   - in every form t = c - n: head and tail meet, nothing of the text is lost
//     or doubled (the setup appends TailField behind the rest);
//   - n is negative and t small, so every text the setup can pass (dozens of
//     characters) is long enough for both cuts.
//
// Shapes. C0 and M come from DigitLadder digits and slices with walks over
// DigitsShort, DigitsLong and DigitSetB; the case values are V1 = a 65-read
// walk less three 8-9-read walks, V2 = a DigitsLong digit at a walk-given place
// plus a 9-read walk less three 9-read walks, V3 = four walks (64, 9, 9, 9
// reads) less an 8-read walk; T1 adds DigitLadder's one- and two-digit strings,
// a digit of its seven-digit string and a constant, less three walks; H1 adds
// the one-digit string's length, the two-digit string twice, a 61-read walk
// and a slice of the five-digit string, less slices of other strings and a
// walk; T2 and T3 are signed sums of 14 and 17 short walks; d2 and d3 end
// 270- and 290-read walks on a DigitSetB string.

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitLadder;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

const WalkSource SetB = digitSetB(0);

Shape walkB(const std::string& name, int reads, WalkSource first = SetB, WalkSource last = DL) {
    return walkOf(name, reads, first, last, DigitSet::B);
}

// The whole of a DigitLadder string, read as a number.
Shape ladderWhole(int member) {
    return run(digitLadder(member), member + 1).within(1, 1);
}

} // namespace

WalkGroup tailFieldWalks() {
    WalkGroup g;
    g.name = "TailField";
    g.layer = "transforms";
    g.generatorFile = "walks/TailFieldWalks.cpp";
    g.about = "The walk constants of SplitTailField and the length term the key-code setup passes\n"
              "it. src/transforms/fields/SplitTailField.cpp and src/key/SetKeyCode.cpp read them.";

    Rng rng = Rng::stream("Plan/TailField");
    const int n = static_cast<int>(rng.range(-6, -1));
    const int base = static_cast<int>(rng.range(-3, 3));
    std::vector<int> order{0, 1, 2};
    rng.shuffle(order);
    const int c1 = static_cast<int>(rng.range(15, 35 + 2 * n)); // H1; T1 = H1 - 2n stays <= 35
    const int d2 = static_cast<int>(rng.range(0, 9));
    const int d3 = static_cast<int>(rng.range(0, 9));

    g.values = {
        fixedValue("TailFieldTerm", n,
                   "drawn from -6..-1: the head is the text less c - n characters"),
        fixedValue("TailFieldDivisor", 3, "three forms, one per remainder"),
        fixedValue("TailFieldBase", base, "drawn from -3..3: C0"),
        fixedValue("TailFieldCase1", base + order[0], "drawn: C0 plus one of 0, 1, 2"),
        fixedValue("TailFieldCase2", base + order[1], "drawn: C0 plus one of 0, 1, 2"),
        fixedValue("TailFieldCase3", base + order[2], "drawn: C0 plus one of 0, 1, 2"),
        fixedValue("TailFieldCut1", c1, "drawn: H1, the head's cut-back in form 1"),
        fixedValue("TailFieldTail1", c1 - 2 * n,
                   "T1 = H1 - 2n: the tail T1 + n meets the head L - H1 + n"),
        fixedValue("TailFieldCut2", d2, "drawn 0-9: d2"),
        fixedValue("TailFieldTail2", d2 - n, "T2 = d2 - n: the pieces meet"),
        fixedValue("TailFieldCut3", d3, "drawn 0-9: d3"),
        fixedValue("TailFieldTail3", d3 - n, "T3 = d3 - n: the pieces meet"),
    };

    const Shape base0 = combine({{+1, digit(digitLadder(2))},
                                 {-1, digit(digitLadder(5))},
                                 {+1, walkB("TailFieldBase", 8)}});
    const Shape divisor =
        combine({{+1, runFrom(digitLadder(4), walkB("TailFieldDivisor/a", 63),
                              step(digitLadder(4), StepForm::XB, {1, 1}, {-9, 9}), 1)},
                 {-1, digit(digitLadder(5))},
                 {+1, walkB("TailFieldDivisor/b", 8)},
                 {-1, walkB("TailFieldDivisor/c", 8)}});
    const Shape case1 = firstLessRest({walkB("TailFieldCase1/a", 65), walkB("TailFieldCase1/b", 8),
                                       walkB("TailFieldCase1/c", 9), walkB("TailFieldCase1/d", 8)});
    const Shape case2 =
        combine({{+1, runFrom(DL, walkB("TailFieldCase2/a", 9), step(DL, StepForm::AXB), 1)},
                 {+1, walkB("TailFieldCase2/b", 9)},
                 {-1, walkB("TailFieldCase2/c", 9)},
                 {-1, walkB("TailFieldCase2/d", 9)},
                 {-1, walkB("TailFieldCase2/e", 9)}});
    const Shape case3 = combine({{+1, walkB("TailFieldCase3/a", 64)},
                                 {+1, walkB("TailFieldCase3/b", 9)},
                                 {+1, walkB("TailFieldCase3/c", 9)},
                                 {+1, walkB("TailFieldCase3/d", 9)},
                                 {-1, walkB("TailFieldCase3/e", 8)}});
    const Shape tail1 = combine({{+1, ladderWhole(0)},
                                 {+1, ladderWhole(1)},
                                 {+1, readAt(digitLadder(6), walkB("TailFieldTail1/a", 6))},
                                 {-1, walkB("TailFieldTail1/b", 30)},
                                 {-1, walkB("TailFieldTail1/c", 30)},
                                 {-1, walkB("TailFieldTail1/d", 20)}},
                                10);
    const Shape cut1 =
        combine({{+1, lengthOf(digitLadder(0))},
                 {+1, ladderWhole(1)},
                 {+1, ladderWhole(1)},
                 {+1, walkB("TailFieldCut1/a", 61)},
                 {+1, runFrom(digitLadder(4), walkB("TailFieldCut1/b", 4),
                              step(digitLadder(4), StepForm::XB, {1, 1}, {-9, 9}), 1)},
                 {-1, digit(digitLadder(7))},
                 {-1, digit(digitLadder(3))},
                 {-1, walkB("TailFieldCut1/c", 10)},
                 {-1, walkB("TailFieldCut1/d", 10)}});
    const std::vector<int> signs2 = {+1, +1, -1, +1, -1, -1, +1, +1, -1, +1, -1, +1, -1, -1};
    const std::vector<int> signs3 = {+1, +1, +1, +1, -1, -1, -1, -1, -1,
                                     -1, -1, +1, +1, +1, -1, -1, -1};
    g.walks = {
        walkFor("TailFieldBase", base0),
        walkFor("TailFieldDivisor", divisor),
        walkFor("TailFieldCase1", case1),
        walkFor("TailFieldCase2", case2),
        walkFor("TailFieldCase3", case3),
        walkFor("TailFieldTail1", tail1),
        walkFor("TailFieldCut1", cut1),
        walkFor("TailFieldTail2", signedWalks("TailFieldTail2", signs2, 5, DS, 0, DigitSet::B)),
        walkFor("TailFieldCut2", walkB("TailFieldCut2", 270, DS, SetB)),
        walkFor("TailFieldTail3", signedWalks("TailFieldTail3", signs3, 6, DL, 0, DigitSet::B)),
        walkFor("TailFieldCut3", walkB("TailFieldCut3", 290, DL, SetB)),
    };
    return g;
}

} // namespace constgen

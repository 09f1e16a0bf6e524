// The walk constants of FormatCharNumbers, a stage of the key-code setup.
//
// The stage picks one of three cases by its text's length modulo M and, in
// that case, writes every character of the text either unchanged or as a
// number through a three-digit pattern, as a threshold decides. The values
// keep every key code usable and lose nothing of it:
//   - M = 3 and the three case numbers are 0, 1 and 2 in an order drawn from
//     the seed, so every length has its case (a length without a case would
//     give the empty text and fail the setup);
//   - every case starts at 1, steps by 1 and ends at the text's end (end
//     offsets 0), with a slice length of at least 1, so it visits every
//     character;
//   - the text reaching the stage is decimal digits; in case k a digit below
//     the case's threshold h_k (7, 8 or 9: F_k + T_k) is copied, a digit c
//     from h_k up is written as c - G_k through the pattern "X00" with X from
//     h_k to 9. A unit that begins with X is three characters, any other
//     character one, so the result is decimal digits only and the text can
//     be read back unit by unit: no two texts of one length give the same
//     result;
//   - the tails of cases 2 and 3 are 0 characters: a tail only repeats the
//     text's end after every unit, so it would lengthen the derived key
//     without adding anything of the key code.
//
// Shapes. M is the sum of a slice of DigitLadder's seven-digit string, the
// first digit of its three-digit string and a slice of its six-digit string,
// their places and lengths from walks over DigitsShort, DigitsLong and
// DigitSetB (a 60-read walk among them); K1 = d - (d + d + d) with d a 50-read
// walk, K2 and K3 the same with short walks (K3 less four); the loop bounds
// and round constants have the forms of the stage's tables: sums and
// differences of walk digits and fixed DigitsLong digits, val(d & d & d) as a
// three-digit join, products of digit differences; every pattern joins the
// characters three short walks end on.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>

namespace constgen {
namespace {

using korimaru::digitLadder;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

const WalkSource SetB = digitSetB(0);

Shape dl() {
    return digit(DL);
}

std::string nm(const std::string& base, int k) {
    return base + std::to_string(k);
}

// A short walk digit (2-4 reads) named after what it gives.
Shape shortWalk(const std::string& name, int reads) {
    return walkOf(name, reads, SetB, DL, DigitSet::B);
}

// d - (d + ... ) of short walks, `less` of them subtracted.
Shape lessWalks(const std::string& name, int less, int reads = 3) {
    std::vector<Shape> terms;
    for (int i = 0; i <= less; ++i) {
        terms.push_back(shortWalk(name + "/" + std::to_string(i + 1), reads));
    }
    return firstLessRest(std::move(terms));
}

// A slice of a DigitLadder string at a walk-given place, `width` digits long.
Shape ladderSlice(const std::string& name, int member, int width) {
    return runAt(digitLadder(member), shortWalk(name + "/start", 3),
                 step(digitLadder(member), StepForm::XB, {1, 1}, {-9, 9}),
                 absolute(difference(shortWalk(name + "/length", 3), constant(2))), width);
}

Shape pattern(const std::string& name) {
    return join({shortWalk(name + "/1", 3), shortWalk(name + "/2", 3), shortWalk(name + "/3", 4)});
}

} // namespace

WalkGroup formatCharNumbersWalks() {
    WalkGroup g;
    g.name = "FormatCharNumbers";
    g.layer = "transforms";
    g.generatorFile = "walks/FormatCharNumbersWalks.cpp";
    g.about = "The walk constants of FormatCharNumbers: the case divisor and case numbers, each\n"
              "case's loop bounds and its round constants (slice length, threshold parts,\n"
              "shift, pattern, tail length). src/transforms/numbers/FormatCharNumbers.cpp reads\n"
              "them.";

    Rng rng = Rng::stream("Plan/FormatCharNumbers");
    const std::vector<int> caseOrder = [&] {
        std::vector<int> v{0, 1, 2};
        rng.shuffle(v);
        return v;
    }();
    g.values = {
        fixedValue("FormatCaseDivisor", 3, "three cases, one per remainder: every length has one"),
        fixedValue("FormatCase1", caseOrder[0], "drawn: the remainders 0, 1, 2 in some order"),
        fixedValue("FormatCase2", caseOrder[1], "drawn: the remainders 0, 1, 2 in some order"),
        fixedValue("FormatCase3", caseOrder[2], "drawn: the remainders 0, 1, 2 in some order"),
        fixedValue("FormatStart", 1, "every case visits every character, from the first"),
        fixedValue("FormatStep", 1, "every case visits every character"),
        fixedValue("FormatEndOffset", 0, "every case runs to the text's last character"),
        fixedValue("FormatTailLength", 0,
                   "no tail: it would only repeat the text's end after every unit"),
    };
    for (int c = 1; c <= 3; ++c) {
        const int h = static_cast<int>(rng.range(7, 9));     // the threshold digit
        const int x = static_cast<int>(rng.range(h, 9));     // the pattern's lead digit
        const int shift = static_cast<int>(rng.range(0, 6)); // G: c - G stays 0..99
        const int fPart = static_cast<int>(rng.range(0, h)); // F + T = h
        g.values.push_back(drawn(nm("FormatSlice", c), 1, 3,
                                 "at least 1: the character at the index; 0 would give blanks"));
        g.values.push_back(fixedValue(nm("FormatLess", c), fPart,
                                      "drawn: F, with F + T the case's threshold digit (7-9)"));
        g.values.push_back(fixedValue(nm("FormatThreshold", c), h - fPart,
                                      "T: digits from F + T up are written through the pattern"));
        g.values.push_back(fixedValue(nm("FormatShift", c), shift,
                                      "drawn 0-6: the number written is c - G, 1-2 digits"));
        g.values.push_back(fixedValue(nm("FormatPattern", c), x * 100,
                                      "drawn: X00 with X from the threshold digit to 9, so a "
                                      "written unit begins with a digit never copied")
                               .asDigits(3));
    }

    const Shape divisor = combine({{+1, ladderSlice("FormatDivisor/7", 6, 0)},
                                   {+1, digit(digitLadder(2)).within(1, 1)},
                                   {+1, ladderSlice("FormatDivisor/6", 5, 1)}});
    g.walks = {
        walkFor("FormatCaseDivisor", divisor),
        walkFor("FormatCase1",
                firstLessRest({walkOf("FormatCase1", 50, DS, DL, DigitSet::B),
                               shortWalk("FormatCase1/b", 4), shortWalk("FormatCase1/c", 4),
                               shortWalk("FormatCase1/d", 4)})),
        walkFor("FormatCase2", lessWalks("FormatCase2", 3, 5)),
        walkFor("FormatCase3", lessWalks("FormatCase3", 4, 2)),
        WalkSpec{"FormatStart1", "FormatStart",
                 combine({{+1, walkOf("FormatStart1", 20, DS, DL, DigitSet::B)},
                          {-1, dl()},
                          {+1, dl()},
                          {-1, dl()}})},
        WalkSpec{"FormatStep1", "FormatStep", firstLessRest({dl(), dl(), dl(), dl()})},
        WalkSpec{"FormatEndOffset2", "FormatEndOffset", lessWalks("FormatEnd2", 4, 2)},
        WalkSpec{"FormatStep2", "FormatStep", sumOfWalks("FormatStep2", 4, 2, SetB, DigitSet::B)},
        WalkSpec{"FormatStart2", "FormatStart",
                 signedWalks("FormatStart2", {+1, -1, +1, -1, -1, -1}, 2, SetB, 0, DigitSet::B)},
        WalkSpec{"FormatEndOffset3", "FormatEndOffset",
                 signedWalks("FormatEnd3", {+1, -1, +1}, 2, SetB, 0, DigitSet::B)},
        WalkSpec{"FormatStep3", "FormatStep", lessWalks("FormatStep3", 4, 2)},
        WalkSpec{"FormatStart3", "FormatStart", lessWalks("FormatStart3", 4, 2)},
        // Case 1's round constants.
        walkFor("FormatSlice1", lessWalks("FormatSlice1", 4, 4)),
        walkFor("FormatLess1", combine({{+1, dl()},
                                        {+1, dl()},
                                        {+1, dl()},
                                        {+1, dl()},
                                        {+1, product(shortWalk("FormatLess1/a", 3),
                                                     shortWalk("FormatLess1/b", 3))}})),
        walkFor("FormatThreshold1", sum({shortWalk("FormatThreshold1", 4), digits(DL, 3)})),
        walkFor("FormatShift1", sum({shortWalk("FormatShift1", 3), digits(DL, 2)})),
        walkFor("FormatPattern1", pattern("FormatPattern1")),
        // Case 2's.
        walkFor("FormatSlice2", lessWalks("FormatSlice2", 3, 2)),
        walkFor("FormatLess2", combine({{+1, digits(DL, 3)},
                                        {-1, shortWalk("FormatLess2/a", 2)},
                                        {+1, shortWalk("FormatLess2/b", 2)}})),
        walkFor("FormatThreshold2", product(product(difference(shortWalk("FormatThreshold2/a", 2),
                                                               shortWalk("FormatThreshold2/b", 2)),
                                                    shortWalk("FormatThreshold2/c", 2)),
                                            digits(DL, 2))),
        walkFor("FormatShift2",
                combine({{+1, product(sumOfWalks("FormatShift2/s", 4, 3, SetB, DigitSet::B),
                                      digits(DL, 2))},
                         {-1, shortWalk("FormatShift2/a", 3)},
                         {+1, shortWalk("FormatShift2/b", 3)},
                         {+1, shortWalk("FormatShift2/c", 3)}})),
        walkFor("FormatPattern2", pattern("FormatPattern2")),
        WalkSpec{"FormatTailLength2", "FormatTailLength", lessWalks("FormatTail2", 3, 2)},
        // Case 3's.
        walkFor("FormatSlice3", sumOfWalks("FormatSlice3", 3, 2, SetB, DigitSet::B)),
        walkFor("FormatLess3",
                join({dl(), sumOfWalks("FormatLess3", 3, 2, SetB, DigitSet::B).writtenIn(1)})),
        walkFor("FormatThreshold3", join({dl(), lessWalks("FormatThreshold3", 3, 2).writtenIn(1),
                                          shortWalk("FormatThreshold3/e", 3)})),
        walkFor("FormatShift3",
                join({sumOfWalks("FormatShift3/a", 2, 2, SetB, DigitSet::B).writtenIn(1),
                      sumOfWalks("FormatShift3/b", 3, 2, SetB, DigitSet::B).writtenIn(1)})),
        walkFor("FormatPattern3", pattern("FormatPattern3")),
        WalkSpec{"FormatTailLength3", "FormatTailLength",
                 sumOfWalks("FormatTail3", 2, 2, SetB, DigitSet::B)},
    };
    return g;
}

} // namespace constgen

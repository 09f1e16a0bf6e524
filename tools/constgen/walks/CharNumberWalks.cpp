// The walk constants of CharsToNumbers (every character as the decimal text of
// its code plus an offset, through a pattern) and of NumbersToChars, which
// cuts that digit text back into chunks and subtracts the offset again.
//
// NumbersToChars gives every character back only with these values, so both
// sides read them under one name:
//   CharChunkStart  1  CharsToNumbers codes from the first character and
//                      NumbersToChars cuts from the first digit;
//   CharChunkWidth  5  the pattern is five zero digit places ("00000"), and
//                      every code c + O + 6 (c from -32768 to 32767) lies in
//                      0..99999, so every chunk has exactly five digits;
//                      NumbersToChars steps and cuts by five;
//   CharsCodeOffset O, CharChunkOffset O + 6: O is drawn from 32762..67226.
// The slice length of CharsToNumbers only has to be at least 1 (a longer slice
// still codes the character at the position).
//
// Shapes (as the two stages describe them):
//   CharsToNumbers: the first position is the end digit of a 46-read walk
//   less a one-digit run of DigitsLong read at the place a 7-read walk gives
//   (its length the absolute difference of two DigitSetA digits); the slice
//   length ends a 116-read walk; the code offset joins the decimal texts of
//   A = R1 x (e1 x e2), B = e + e and C = ((R2 + e3) x (e4 + e5)) - e6 - e7
//   (R1 a one-digit and R2 a two-digit run of DigitsLong, every e a DigitsLong
//   digit); the pattern joins p1 = the end of a 175-read walk less two digits,
//   p2 = d1 - ((d2 - d3) + d4) and p3-p5 = d - (d + d).
//   NumbersToChars (over DigitSetB): the step and the chunk width are each 21
//   walk digits, +3 -2 +4 -4 +4 -4 of them, less a constant; the start is the
//   absolute difference of a walk digit and a constant; the offset joins five
//   pieces: a DigitsLong digit at the place two sums of two walk digits spell,
//   a DigitsLong digit at the product of two sums of four walk digits, two
//   sums of two and a sum of five walk digits.

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::StepForm;
using korimaru::WalkSource;

// The code offset O: a five-digit number whose last three digits do not
// begin with 0 (C is written without leading zeros).
int64_t drawOffset() {
    Rng rng = Rng::stream("Plan/CharNumbers/Offset");
    for (;;) {
        const int64_t o = rng.range(32762, 67226);
        if (o % 1000 >= 100) {
            return o;
        }
    }
}

Shape dl() {
    return digit(DL);
}

// The pattern number d - (d + d) (written as one digit: the pattern holds
// digit places only).
Shape patternNumber() {
    return firstLessRest({dl(), dl(), dl()}).writtenIn(1);
}

// NumbersToChars's step / width: 21 walk digits with the signs of the stage.
Shape chunkSum(const std::string& name, int reads, int32_t less) {
    const std::vector<int> signs = {+1, +1, +1, -1, -1, +1, +1, +1, +1, -1, -1,
                                    -1, -1, +1, +1, +1, +1, -1, -1, -1, -1};
    return signedWalks(name, signs, reads, DL, -less, DigitSet::B);
}

} // namespace

WalkGroup charNumberWalks() {
    WalkGroup g;
    g.name = "CharNumbers";
    g.layer = "transforms";
    g.generatorFile = "walks/CharNumberWalks.cpp";
    g.about = "The walk constants of CharsToNumbers and of NumbersToChars, which undoes it: the\n"
              "first position / chunk start, the chunk width, the code offset and the pattern.\n"
              "src/transforms/numbers/CharsToNumbers.cpp and NumbersToChars.cpp read them.";

    const int64_t offset = drawOffset();
    g.values = {
        fixedValue("CharChunkStart", 1,
                   "CharsToNumbers codes from the first character and NumbersToChars cuts "
                   "from the first digit: a later start loses characters"),
        drawn("CharsSliceLength", 1, 9,
              "at least 1 (0 would code a blank at every position); any longer slice "
              "codes the same character"),
        fixedValue("CharChunkWidth", 5,
                   "five digit places: every code plus the offset has five digits"),
        fixedValue("CharsCodeOffset", offset,
                   "drawn (stream Plan/CharNumbers/Offset) from 32762-67226, so that c + O + 6 "
                   "lies in 10000..99999 for every code c; its last three digits do not "
                   "begin with 0"),
        fixedValue("CharChunkOffset", offset + 6,
                   "what CharsToNumbers adds to every code: its offset and 4 + 2"),
        fixedValue("CharsPattern", 0, "five zero digit places: every chunk is exactly five digits")
            .asDigits(5),
    };

    const WalkSource A2 = digitSetA(2);
    const WalkSource A6 = digitSetA(6);
    const Shape firstLength = absolute(difference(digit(A2), digit(A6)));
    const Shape first = combine({{+1, walkOf("CharsFirst/46", 46, DS, DS)},
                                 {-1, runAt(DL, walkOf("CharsFirst/7", 7, DS, DL),
                                            step(DL, StepForm::AXB), firstLength, 1)}});

    const Shape codeA = product(run(DL, 1), product(dl(), dl())).writtenIn(1);
    const Shape codeB = sum({dl(), dl()}).writtenIn(1);
    const Shape codeC =
        combine({{-1, dl()}, {-1, dl()}, {+1, product(sum({dl(), dl()}), sum({run(DL, 2), dl()}))}})
            .writtenIn(3);

    const Shape pattern = join({
        firstLessRest({walkOf("CharsPattern/175", 175, DL, DL), dl(), dl()}).writtenIn(1),
        combine({{+1, dl()}, {-1, dl()}, {+1, dl()}, {-1, dl()}}).writtenIn(1),
        patternNumber(),
        patternNumber(),
        patternNumber(),
    });

    const WalkSource B = korimaru::digitSetB(0);
    auto pieceSum = [&](const std::string& name, int terms) {
        return sumOfWalks(name, terms, 6, B, DigitSet::B);
    };
    const Shape offsetPieces = join({
        readAt(DL, join({pieceSum("NumbersOffset/p1a", 2).writtenIn(1),
                         pieceSum("NumbersOffset/p1b", 2).writtenIn(1)})),
        readAt(DL, product(pieceSum("NumbersOffset/p2a", 4), pieceSum("NumbersOffset/p2b", 4))),
        pieceSum("NumbersOffset/p3", 2).writtenIn(1),
        pieceSum("NumbersOffset/p4", 2).writtenIn(1),
        pieceSum("NumbersOffset/p5", 5).writtenIn(1),
    });

    g.walks = {
        WalkSpec{"CharsFirstPosition", "CharChunkStart", first},
        walkFor("CharsSliceLength", walkOf("CharsSlice/116", 116, digitSetA(4), DL)),
        walkFor("CharsCodeOffset", join({codeA, codeB, codeC})),
        walkFor("CharsPattern", pattern),
        WalkSpec{"NumbersChunkStep", "CharChunkWidth", chunkSum("NumbersStep", 10, 3)},
        WalkSpec{
            "NumbersChunkStart", "CharChunkStart",
            absolute(difference(walkOf("NumbersStart/15", 15, DL, DL, DigitSet::B), constant(4)))},
        WalkSpec{"NumbersChunkWidth", "CharChunkWidth", chunkSum("NumbersWidth", 14, 3)},
        WalkSpec{"NumbersCodeOffset", "CharChunkOffset", offsetPieces},
    };
    return g;
}

} // namespace constgen

// The walk constants of the key pieces: KeyPiecesA (KeyPiece1-4 and
// RoundBias from two key characters) and KeyPiecesB (KeyPiece5, KeyPiece6
// and the number text from the setup's side text), and of TwoDigitCodes.
//
// Values that keep every key code usable and its derived key digits only:
//   - both key positions within the shortest key (5), runs of 1-3;
//   - the shifts of KeyPiece3 and KeyPiece4 are at least 32768, so code +
//     shift is never negative: the pieces hold digits only, through the
//     pattern "00000";
//   - KeyPiece1 and KeyPiece2 are the last digit of a code text (length 1):
//     never the "-" of a negative code, never empty (a blank);
//   - the digit sums for RoundBias read single characters (run 1) and are
//     lowered by at most their limit + 1: each sum stays 0-45 and RoundBias
//     0-90, so every byte sum of the cipher that adds it stays in range;
//   - KeyPiecesB reads a three-digit number piece (the lengths of
//     DigitLadderB's one- and two-digit strings), keeps a short KeyPiece5,
//     drops one character for KeyPiece6 (the first digit of the number the
//     setup put in front, which the rest repeats) and multiplies by a small
//     positive factor: the result has no "-" and fits 32 bits;
//   - TwoDigitCodes: divisor 2 with case numbers 0 and 1, so every length has
//     its case; pieces of one character from position 1 in steps of 1; a digit
//     below the case's threshold digit is kept, a digit from it up becomes the
//     two-digit number digit - q from 90 up, so a unit that begins with 9 is
//     two characters and the result reads back unit by unit; no tail.
//
// Shapes: the constants' forms in the stages' tables (walk digits over
// DigitsShort, DigitsLong and DigitSetB, fixed DigitsLong digits, DigitLadderA,
// DigitLadderB and DigitLadder strings, joined numbers).

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitLadder;
using korimaru::digitLadderA;
using korimaru::digitLadderB;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

const WalkSource SetB = digitSetB(0);

Shape dl() {
    return digit(DL);
}

Shape wb(const std::string& name, int reads, WalkSource first = DS) {
    return walkOf(name, reads, first, DL, DigitSet::B);
}

Shape signedB(const std::string& name, const std::vector<int>& signs, int reads,
              int32_t added = 0) {
    return signedWalks(name, signs, reads, SetB, added, DigitSet::B);
}

// A code offset of TwoDigitCodes: a DigitsLong digit, less ten others, plus
// a walk digit.
Shape codeOffset(const std::string& name) {
    std::vector<Term> terms{{+1, dl()}};
    for (int i = 0; i < 10; ++i) {
        terms.push_back({-1, dl()});
    }
    terms.push_back({+1, wb(name, 20)});
    return combine(std::move(terms));
}

// Five pattern numbers d - (d + d), the third d - d x d, each 0.
Shape zeroPattern() {
    return join({firstLessRest({dl(), dl(), dl()}).writtenIn(1),
                 firstLessRest({dl(), dl(), dl()}).writtenIn(1),
                 combine({{+1, dl()}, {-1, product(dl(), dl())}}).writtenIn(1),
                 firstLessRest({dl(), dl(), dl()}).writtenIn(1),
                 firstLessRest({dl(), dl(), dl()}).writtenIn(1)});
}

} // namespace

WalkGroup keyPiecesWalks() {
    WalkGroup g;
    g.name = "KeyPieces";
    g.layer = "key";
    g.generatorFile = "walks/KeyPiecesWalks.cpp";
    g.about = "The walk constants of KeyPiecesA, KeyPiecesB and TwoDigitCodes.\n"
              "src/key/KeyPieces.cpp and src/key/TwoDigitCodes.cpp read them.";

    Rng rng = Rng::stream("Plan/KeyPieces");
    const int code1 = static_cast<int>(rng.range(1, 5));
    int code2 = code1;
    while (code2 == code1) {
        code2 = static_cast<int>(rng.range(1, 5));
    }
    const int limit3 = static_cast<int>(rng.range(12, 24));
    const int limit4 = static_cast<int>(rng.range(5, 14));
    const int holdA = static_cast<int>(rng.range(7, 9)); // TwoDigitCodes' threshold digits
    const int holdB = static_cast<int>(rng.range(7, 9));
    const int keepA = static_cast<int>(rng.range(0, 3));
    const int keepB = static_cast<int>(rng.range(0, 3));
    g.values = {
        fixedValue("Code1Pos", code1, "drawn 1-5: within the shortest key"),
        drawn("Code1Run", 1, 3, "at least 1: a run of the key"),
        drawn("Piece3Shift", 32768, 60000, "at least 32768: code + shift is never negative"),
        fixedValue("Piece3Pattern", 0, "five digit places").asDigits(5),
        fixedValue("Code2Pos", code2, "drawn 1-5, another place than Code1Pos"),
        drawn("Code2Run", 1, 3, "at least 1"),
        drawn("Piece4Shift", 32768, 60000, "at least 32768: code + shift is never negative"),
        fixedValue("Piece4Pattern", 0, "five digit places").asDigits(5),
        fixedValue("Piece1Length", 1, "the last digit of the code: never its \"-\", never empty"),
        fixedValue("Piece2Length", 1, "the last digit of the code: never its \"-\", never empty"),
        drawn("Bias3Pos", 1, 5, "a character of KeyPiece3 (five digits at least)"),
        fixedValue("Bias3Run", 1, "one character: the sum stays at most 45"),
        fixedValue("Bias3Limit", limit3, "drawn 12-24"),
        fixedValue("Bias3Cut", rng.range(3, limit3 + 1), "drawn 3 to the limit + 1: never below 0"),
        drawn("Bias4PosA", 1, 5, "a character of KeyPiece4"),
        drawn("Bias4PosB", 1, 5, "a character of KeyPiece4"),
        fixedValue("Bias4Run", 1, "one character: the sum stays at most 45"),
        fixedValue("Bias4Limit", limit4, "drawn 5-14"),
        fixedValue("Bias4Cut", rng.range(2, limit4 + 1), "drawn 2 to the limit + 1"),
        // KeyPiecesB.
        drawn("NumberPieceStart", 1, 6, "a place near the side text's front"),
        fixedValue("NumberPieceLength", 3,
                   "the lengths of DigitLadderB's one- and two-digit strings"),
        drawn("Piece5Start", 1, 9, "a place near the side text's front"),
        drawn("Piece5Length", 2, 6, "a short piece"),
        fixedValue("Piece6Skip", -2,
                   "Piece6Skip + NumberPieceLength = 1: KeyPiece6 drops only the first digit of "
                   "the number the setup put in front"),
        drawn("PiecesResultFactor", 2, 40, "positive and small: no \"-\", no overflow"),
        // TwoDigitCodes.
        fixedValue("CodesDivisor", 2, "two cases, one per remainder"),
        fixedValue("CodesCaseA", 0, "even lengths"),
        fixedValue("CodesCaseB", 1, "odd lengths"),
        fixedValue("CodesStart", 1, "from the first character"),
        fixedValue("CodesStride", 1, "every character"),
        fixedValue("CodesEndMargin", 0, "to the last character"),
        fixedValue("CodesPieceLength", 1, "one character per piece"),
        fixedValue("CodesKeepOffsetA", keepA, "drawn 0-3: p, a digit below p + t is kept"),
        fixedValue("CodesThresholdA", holdA - keepA,
                   "t: p + t (drawn 7-9) is the first digit written as a code"),
        fixedValue("CodesKeepOffsetB", keepB, "drawn 0-3: p of case B"),
        fixedValue("CodesThresholdB", holdB - keepB, "t of case B"),
        fixedValue("CodesOffsetA", rng.range(-90, holdA - 90),
                   "drawn: digit - q lies in 90..99 for every written digit"),
        fixedValue("CodesOffsetB", rng.range(-90, holdB - 90),
                   "drawn: digit - q lies in 90..99 for every written digit"),
        fixedValue("CodesTailLength", 0, "no tail: it would repeat the text's end every round"),
    };
    const std::vector<int> plusTwoMinusTwo = {+1, +1, -1, -1};
    g.walks = {
        walkFor("Code1Pos", firstLessRest({wb("Code1Pos", 40, DL), dl(), dl(), dl(), dl()})),
        walkFor("Code1Run", combine({{-1, lengthOf(digitLadderA(0))},
                                     {-1, wb("Code1Run/a", 12)},
                                     {-1, wb("Code1Run/b", 12)},
                                     {-1, wb("Code1Run/c", 12)}},
                                    12)),
        walkFor("Piece3Shift",
                combine({{+1, join({dl(), dl(), sum({dl(), wb("Piece3Shift/j1", 8)}).writtenIn(1),
                                    sum({dl(), wb("Piece3Shift/j2", 8)}).writtenIn(1),
                                    sum({dl(), wb("Piece3Shift/j3", 8)}).writtenIn(1)})},
                         {+1, wb("Piece3Shift/a", 10)},
                         {+1, wb("Piece3Shift/b", 10)},
                         {+1, wb("Piece3Shift/c", 10)},
                         {-1, lengthOf(digitLadderA(1))},
                         {-1, wb("Piece3Shift/d", 10)},
                         {-1, wb("Piece3Shift/e", 10)},
                         {-1, wb("Piece3Shift/f", 10)}})),
        walkFor("Piece3Pattern", zeroPattern()),
        walkFor("Code2Pos", wb("Code2Pos", 30)),
        walkFor("Code2Run",
                combine({{+1, readAt(digitLadderA(5), wb("Code2Run/place", 6))},
                         {-1, runFrom(digitLadderA(3), wb("Code2Run/slice", 6),
                                      step(digitLadderA(3), StepForm::XB, {1, 1}, {-9, 9}), 1)}})),
        walkFor("Piece4Shift",
                combine({{+1, join({dl(), dl(), dl(), dl(), readAt(DL, wb("Piece4Shift/at", 10))})},
                         {+1, wb("Piece4Shift/a", 10)},
                         {+1, wb("Piece4Shift/b", 10)},
                         {+1, wb("Piece4Shift/c", 10)},
                         {-1, wb("Piece4Shift/d", 10)},
                         {-1, wb("Piece4Shift/e", 10)},
                         {-1, wb("Piece4Shift/f", 10)}})),
        walkFor("Piece4Pattern", zeroPattern()),
        walkFor("Piece1Length",
                difference(readAt(digitSetB(3), wb("Piece1Length/at", 8)), wb("Piece1Length", 8))),
        walkFor("Piece2Length",
                difference(readAt(digitSetB(7), wb("Piece2Length/at", 8)), wb("Piece2Length", 8))),
        walkFor("Bias3Pos", combine({{+1, wb("Bias3Pos/a", 8)},
                                     {+1, wb("Bias3Pos/b", 8)},
                                     {+1, lengthOf(digitLadderA(0))},
                                     {-1, wb("Bias3Pos/c", 8)}},
                                    2)),
        walkFor("Bias3Run", combine({{+1, run(digitLadderA(0), 1).within(1, 1)},
                                     {+1, wb("Bias3Run/a", 8)},
                                     {+1, wb("Bias3Run/b", 8)},
                                     {-1, wb("Bias3Run/c", 8)},
                                     {-1, wb("Bias3Run/d", 8)}},
                                    -3)),
        walkFor("Bias3Limit", sum({dl(), dl(), dl()})),
        walkFor("Bias3Cut", sum({dl(), dl(), dl()})),
        walkFor("Bias4PosA", signedB("Bias4PosA", plusTwoMinusTwo, 8, 3)),
        walkFor("Bias4PosB", dl()),
        walkFor("Bias4Run", signedB("Bias4Run", plusTwoMinusTwo, 8, 1)),
        walkFor("Bias4Limit", combine({{+1, dl()}, {+1, dl()}, {-1, dl()}})),
        walkFor("Bias4Cut", sum({dl(), dl(), dl()})),

        walkFor("NumberPieceStart", signedB("NumberPieceStart", plusTwoMinusTwo, 9)),
        walkFor("NumberPieceLength", sum({lengthOf(digitLadderB(0)), lengthOf(digitLadderB(1))})),
        walkFor("Piece5Start", signedB("Piece5Start", {+1, +1, +1, -1, -1}, 9)),
        walkFor("Piece5Length", combine({{+1, run(digitLadderB(7), 1)},
                                         {+1, wb("Piece5Length/a", 9)},
                                         {+1, wb("Piece5Length/b", 9)},
                                         {-1, wb("Piece5Length/c", 9)},
                                         {-1, wb("Piece5Length/d", 9)}})),
        walkFor("Piece6Skip", signedB("Piece6Skip", {+1, +1, -1, -1, -1}, 9)),
        walkFor("PiecesResultFactor", signedB("PiecesResultFactor", {+1, +1, +1, +1, +1, -1}, 9)),

        walkFor("CodesDivisor",
                product(constant(2), combine({{+1, digit(digitLadder(3))},
                                              {+1, lengthOf(digitLadder(2))},
                                              {-1, readAt(digitLadder(7), wb("CodesDivisor", 20))},
                                              {-1, wb("CodesDivisor/b", 6)}}))),
        walkFor("CodesCaseA", combine({{+1, wb("CodesCaseA", 30)}, {+1, dl()}, {-1, dl()}})),
        walkFor("CodesCaseB", combine({{+1, wb("CodesCaseB", 30)}, {+1, dl()}, {-1, dl()}})),
        WalkSpec{"CodesStartA", "CodesStart",
                 combine({{+1, wb("CodesStartA", 20)}, {-1, dl()}, {+1, dl()}})},
        WalkSpec{"CodesStrideA", "CodesStride", combine({{+1, dl()}, {+1, dl()}, {-1, dl()}})},
        WalkSpec{"CodesEndMargin", "CodesEndMargin", combine({{+1, dl()}, {-1, dl()}})},
        WalkSpec{"CodesStartB", "CodesStart",
                 combine({{+1, wb("CodesStartB", 20)}, {-1, dl()}, {+1, dl()}})},
        WalkSpec{"CodesStrideB", "CodesStride", combine({{+1, dl()}, {-1, dl()}, {+1, dl()}})},
        WalkSpec{"CodesPieceA", "CodesPieceLength",
                 combine({{+1, wb("CodesPieceA", 20)}, {+1, dl()}, {-1, dl()}})},
        WalkSpec{
            "CodesPieceB", "CodesPieceLength",
            combine({{+1, wb("CodesPieceB/a", 20)}, {-1, wb("CodesPieceB/b", 10)}, {+1, dl()}})},
        walkFor("CodesKeepOffsetA", combine({{+1, dl()}, {+1, dl()}, {-1, wb("CodesKeepA", 20)}})),
        WalkSpec{"CodesThresholdA", "CodesThresholdA", sum({dl(), dl(), dl(), dl()})},
        walkFor("CodesKeepOffsetB", combine({{+1, dl()}, {+1, dl()}, {-1, wb("CodesKeepB", 20)}})),
        WalkSpec{"CodesThresholdB", "CodesThresholdB", sum({dl(), dl(), dl(), dl()})},
        walkFor("CodesOffsetA", codeOffset("CodesOffsetA")),
        walkFor("CodesOffsetB", codeOffset("CodesOffsetB")),
        WalkSpec{"CodesTailLength", "CodesTailLength",
                 combine({{+1, wb("CodesTail/a", 20)},
                          {-1, wb("CodesTail/b", 10)},
                          {+1, dl()},
                          {-1, dl()}})},
    };
    return g;
}

} // namespace constgen

// The walk constants of InsertNumberRounds and UndoInsertNumberRounds.
//
// A round of InsertNumberRounds puts the number Q in front of the text, reads
// the first m characters as a number, writes it times f through the pattern P
// in place of the first k characters, and makes three cuts. Its undo must
// find that product again at a fixed width, divide it back and write the
// characters it replaced, then drop what the round put in front; its walks
// read DigitSetB, the forward's DigitSetA, so every equality below holds only
// through the values planned here.
//
//  - n = 1: K is the last digit of NumberByteA (0-9), and the ten case values
//    are the ten digits, so K always picks a case: Q is one of Q1..Q4, never
//    K itself. Q1..Q4 are four different numbers of 0-4: one digit each, so
//    the undo's front trim t = 1 for every key code.
//  - m = k = h = g = 8 and every pattern piece 0 (P = "00000000"): the head
//    is Q and the text's next seven digits, below 5·10^7; times f = 2 it stays
//    below 10^8, so the pattern writes it with exactly eight digits (leading
//    zeros kept), and the undo's divisor 2 gives the head back exactly, which
//    the same pattern writes back as the eight characters it came from. The
//    text must be digits (it is: the five-stream split's output) and at least
//    8 long (it is: the merge refuses anything under 25).
//  - Every cut keeps all characters (a = b); undo move k uses the size of cut
//    4 - k for both its counts.
//  - As many rounds on both sides for every RoundBias and KeyOffset:
//    W - A = (undo term) - (undo start), and W - A >= 0, so every key code
//    runs at least one round.
//
// Shapes. Every walk ends a chain of the length its stage reads: n a 108-read
// chain, the first value of each case a 92-, 106-, 56- and 56-read chain, and
// the undo's long terms 62 to 194 reads (see the lists below); the solver
// plans them all.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <array>
#include <string>
#include <vector>

namespace constgen {
namespace {

using korimaru::WalkSource;

// A DigitsLong digit at the end of a chain of `reads` reads.
Shape longDigit(const std::string& name, int reads, DigitSet set) {
    return walkOf(name, reads, reads % 2 == 0 ? DS : DL, DL, set);
}

// A digit of a set string at the end of a chain of `reads` reads.
Shape setDigit(const std::string& name, int reads, DigitSet set) {
    return walkOf(name, reads, DS, setString(set, 0), set);
}

// Digits of a case number: d<i> of `name`, from DigitSetA, at the end of a
// chain of reads[i - 1] reads (2 when the list ends before i).
struct CaseDigits {
    std::string name;
    std::vector<int> reads{};
    Shape operator()(int i) const {
        const size_t at = static_cast<size_t>(i - 1);
        return setDigit(name + "/d" + std::to_string(i), at < reads.size() ? reads[at] : 2,
                        DigitSet::A);
    }
    Shape longOne(int i) const {
        return longDigit(name + "/d" + std::to_string(i), 2, DigitSet::A);
    }
};

Shape sumOf(std::vector<Term> terms) {
    return combine(std::move(terms));
}

// Q1 = t1·t2 - t3 - t4 (the product solved last). Its digits end chains of
// 3 to 29 reads; d7 instead reads where a two-digit number points, written
// from two DigitsLong digits, the first of them read where two more
// DigitsLong digits, written as a number, point (the list's 0): 235 reads in
// all.
Shape caseNumber1() {
    const CaseDigits d{"NumRoundNumberEnc1", {29, 3, 4,  5,  6,  7,  0, 9, 10, 3, 4, 5, 6, 7,
                                              8,  9, 10, 11, 12, 13, 3, 4, 5,  6, 7, 8, 9, 27}};
    const Shape d7 = readAt(setString(DigitSet::A, 0),
                            join({readAt(DL, join({digit(DL), digit(DL)})), digit(DL)}));
    const Shape t1 = sumOf({{+1, d(1)}, {+1, d(2)}, {-1, d(3)}, {-1, d(4)}});
    const Shape t2 = sumOf({{+1, d(5)}, {-1, d(6)}, {+1, d7}});
    const Shape t3 = sumOf({{+1, d(8)},
                            {+1, d(9)},
                            {-1, d(10)},
                            {+1, d(11)},
                            {+1, product(d(12), d(13))},
                            {-1, d(14)},
                            {-1, d(15)}});
    const Shape t4 = sumOf({{+1, d(16)},
                            {+1, d(17)},
                            {-1, d(18)},
                            {+1, d(19)},
                            {-1, d(20)},
                            {+1, d(21)},
                            {-1, d(22)},
                            {+1, d(23)},
                            {+1, d(24)},
                            {+1, d(25)},
                            {+1, d(26)},
                            {-1, d(27)},
                            {+1, d(28)}});
    return combine({{-1, t3}, {-1, t4}, {+1, product(t1, t2)}});
}

// Q2 = (t1 - t2)·(t3 + t4) - t5. Two-read digits, five of them ending chains
// of 3 to 6 reads: 79 reads in all.
Shape caseNumber2() {
    const CaseDigits d{"NumRoundNumberEnc2", {3, 2, 2, 2, 2, 2, 4, 2, 2, 2, 2, 2, 5, 2,
                                              2, 2, 2, 2, 2, 5, 2, 2, 2, 2, 2, 2, 6}};
    // t1 - t2 = ((d1 + d2) - d3·d4) + ((d5 + d6) - (d7 - d8))
    //           - ((d9 + d10)·(d11 - d12) - ((d13 + d14) + (d15 - d16)))
    const Shape first =
        sumOf({{+1, d(1)},
               {+1, d(2)},
               {-1, product(d(3), d(4))},
               {+1, d(5)},
               {+1, d(6)},
               {-1, d(7)},
               {+1, d(8)},
               {-1, product(sumOf({{+1, d(9)}, {+1, d(10)}}), sumOf({{+1, d(11)}, {-1, d(12)}}))},
               {+1, d(13)},
               {+1, d(14)},
               {+1, d(15)},
               {-1, d(16)}});
    // t3 + t4 = (d17·d18 + (d19 + d20)) - ((d21 + d22) - d23)
    //           + ((d24 + d25) + (d26 + d27)) - (d28 + d29)
    const Shape second = sumOf({{+1, product(d(17), d(18))},
                                {+1, d(19)},
                                {+1, d(20)},
                                {-1, d(21)},
                                {-1, d(22)},
                                {+1, d(23)},
                                {+1, d(24)},
                                {+1, d(25)},
                                {+1, d(26)},
                                {+1, d(27)},
                                {-1, d(28)},
                                {-1, d(29)}});
    const Shape t5 = sumOf({{+1, d(30)}, {-1, d(31)}, {+1, d(32)}, {-1, d(33)}});
    return combine({{-1, t5}, {+1, product(first, second)}});
}

// Q3 = t1·t2 - t3·t4 + t5 (t5 = d30 - (d31 + d32)); Q4 the same with
// t5 = d30 - d31. d30 and the digits after it read DigitsLong; every digit
// ends a two-read chain.
Shape caseNumber34(int which) {
    const CaseDigits d{nth("NumRoundNumberEnc", which)};
    const Shape t1 = sumOf({{+1, d(1)},
                            {-1, d(2)},
                            {+1, d(3)},
                            {+1, d(4)},
                            {-1, d(5)},
                            {-1, d(6)},
                            {-1, d(7)},
                            {+1, d(8)}});
    const Shape t2 = sumOf({{+1, d(9)},
                            {+1, d(10)},
                            {-1, d(11)},
                            {-1, d(12)},
                            {-1, product(d(15), d(16))},
                            {+1, d(13)},
                            {+1, d(14)}});
    const Shape t3 = sumOf({{+1, d(17)},
                            {+1, d(18)},
                            {-1, product(d(19), d(20))},
                            {+1, d(21)},
                            {-1, d(22)},
                            {+1, d(23)}});
    const Shape t4 =
        sumOf({{+1, d(24)}, {-1, d(25)}, {+1, d(26)}, {+1, d(27)}, {-1, d(28)}, {-1, d(29)}});
    std::vector<Term> t5 = {{+1, d.longOne(30)}, {-1, d.longOne(31)}};
    if (which == 3) {
        t5.push_back({-1, d.longOne(32)});
    }
    return combine({{+1, sumOf(std::move(t5))}, {-1, product(t3, t4)}, {+1, product(t1, t2)}});
}

// A pattern piece: x - (y + z), or x - y·z for pieces 3 and 8; x, y and z
// digits of DigitsLong at the end of chains of reads[0], reads[1] and
// reads[2] reads.
Shape patternPiece(const std::string& name, int piece, DigitSet set,
                   const std::array<int, 3>& reads) {
    const Shape x = longDigit(name + "/x", reads[0], set);
    const Shape y = longDigit(name + "/y", reads[1], set);
    const Shape z = longDigit(name + "/z", reads[2], set);
    if (piece == 3 || piece == 8) {
        return combine({{-1, product(y, z)}, {+1, x}});
    }
    return combine({{-1, y}, {-1, z}, {+1, x}});
}

// Undo walks: digits of DigitsLong at the end of chains over DigitsShort,
// DigitsLong and DigitSetB, combined with the signs given.
Shape undoTerms(const std::string& name, const std::vector<int>& signs,
                const std::vector<int>& reads) {
    std::vector<Term> terms;
    for (size_t i = 0; i < signs.size(); ++i) {
        terms.push_back(
            {signs[i], longDigit(name + "/" + std::to_string(i + 1), reads[i], DigitSet::B)});
    }
    return combine(std::move(terms));
}

// The undo's pattern pieces: the chain lengths of x, y and z.
constexpr std::array<std::array<int, 3>, 8> kPieceReadsDec = {{
    {63, 6, 16},
    {5, 6, 4},
    {4, 4, 6},
    {6, 7, 3},
    {3, 3, 6},
    {6, 7, 3},
    {3, 3, 7},
    {7, 8, 3},
}};

} // namespace

WalkGroup numberRoundsWalks() {
    WalkGroup g;
    g.name = "NumberRounds";
    g.layer = "transforms";
    g.generatorFile = "walks/NumberRoundsWalks.cpp";
    g.about = "The walk constants of InsertNumberRounds and UndoInsertNumberRounds.\n"
              "src/transforms/numbers/NumberRounds.cpp reads them.";

    Rng rng = Rng::stream("Plan/NumberRounds");
    int term = 0;
    int start = 0;
    int undoStart = 0;
    int undoTerm = 0;
    do {
        term = static_cast<int>(rng.range(0, 9));
        start = static_cast<int>(rng.range(0, 9));
        undoStart = static_cast<int>(rng.range(0, 9));
        undoTerm = term - start + undoStart;
    } while (term - start < 0 || term - start > 5 || undoTerm > 9);
    std::vector<int> numbers = {0, 1, 2, 3, 4};
    rng.shuffle(numbers);
    const std::vector<int> cases = drawnPermutation("NumberRounds");

    g.values = {
        fixedValue("NumRoundTerm", term, "W: drawn 0-9"),
        fixedValue("NumRoundStart", start, "A: drawn 0-9, W - A of 0-5"),
        fixedValue("NumRoundUndoStart", undoStart, "drawn 0-9"),
        fixedValue("NumRoundUndoTerm", undoTerm, "as many rounds as the forward: W - A + start"),
        fixedValue("NumRoundTail", 1, "n = 1: K is the last digit of NumberByteA"),
        fixedValue("NumRoundFactor", 2, "f = the undo's divisor: 2 keeps the head below 10^8"),
        fixedValue("NumRoundHead", 8, "m = k = h = g: the pattern's eight places"),
        fixedValue("NumRoundPiece", 0, "every pattern piece 0: P = \"00000000\""),
        fixedValue("NumRoundFront", 1, "t: Q has one digit"),
    };
    for (int i = 1; i <= 10; ++i) {
        g.values.push_back(fixedValue(nth("NumRoundCase", i), cases[static_cast<size_t>(i - 1)],
                                      "the ten case values: a permutation of the digits"));
    }
    for (int i = 1; i <= 4; ++i) {
        g.values.push_back(fixedValue(nth("NumRoundNumber", i), numbers[static_cast<size_t>(i - 1)],
                                      "Q1..Q4: four different numbers of 0-4"));
    }
    for (int c = 1; c <= 3; ++c) {
        g.values.push_back(drawn(nth("NumRoundCut", c), 1, 9, "a = b, and the undo's r = w"));
    }

    // Forward (DigitsShort, DigitsLong, DigitSetA).
    const Shape startA = setDigit("NumRoundStartEnc/a", 19, DigitSet::A);
    const Shape startB = setDigit("NumRoundStartEnc/b", 2, DigitSet::A);
    g.walks.push_back(
        WalkSpec{"NumRoundStartEnc", "NumRoundStart", absolute(difference(startA, startB))});
    const int termConst = static_cast<int>(Rng::stream("Const/NumRoundTermEnc").range(0, 5));
    g.walks.push_back(
        WalkSpec{"NumRoundTermEnc", "NumRoundTerm",
                 readAt(DL, combine({{+1, product(setDigit("NumRoundTermEnc/a", 2, DigitSet::A),
                                                  setDigit("NumRoundTermEnc/b", 2, DigitSet::A))}},
                                    -termConst))});
    g.walks.push_back(WalkSpec{"NumRoundTailEnc", "NumRoundTail",
                               difference(setDigit("NumRoundTailEnc/a", 108, DigitSet::A),
                                          setDigit("NumRoundTailEnc/b", 2, DigitSet::A))});
    const int caseReads[10] = {92, 1, 1, 106, 9, 8, 56, 6, 56, 4};
    for (int i = 1; i <= 10; ++i) {
        const int reads = caseReads[i - 1];
        g.walks.push_back(WalkSpec{
            nth("NumRoundCaseEnc", i), nth("NumRoundCase", i),
            reads == 1 ? digit(DL) : longDigit(nth("NumRoundCaseEnc", i), reads, DigitSet::A)});
    }
    g.walks.push_back(WalkSpec{"NumRoundNumberEnc1", "NumRoundNumber1", caseNumber1()});
    g.walks.push_back(WalkSpec{"NumRoundNumberEnc2", "NumRoundNumber2", caseNumber2()});
    g.walks.push_back(WalkSpec{"NumRoundNumberEnc3", "NumRoundNumber3", caseNumber34(3)});
    g.walks.push_back(WalkSpec{"NumRoundNumberEnc4", "NumRoundNumber4", caseNumber34(4)});
    g.walks.push_back(WalkSpec{"NumRoundFactorEnc", "NumRoundFactor",
                               longDigit("NumRoundFactorEnc", 3, DigitSet::A)});
    g.walks.push_back(
        WalkSpec{"NumRoundHeadEnc", "NumRoundHead", longDigit("NumRoundHeadEnc", 39, DigitSet::A)});
    for (int p = 1; p <= 8; ++p) {
        // Each digit read where a DigitsShort digit points; x of piece 1 ends
        // a 4-read chain.
        const std::array<int, 3> reads = {p == 1 ? 4 : 2, 2, 2};
        g.walks.push_back(
            WalkSpec{nth("NumRoundPieceEnc", p), "NumRoundPiece",
                     patternPiece(nth("NumRoundPieceEnc", p), p, DigitSet::A, reads)});
    }
    g.walks.push_back(
        WalkSpec{"NumRoundKeepEnc", "NumRoundHead", longDigit("NumRoundKeepEnc", 4, DigitSet::A)});
    const int dropReads[3] = {23, 21, 23};
    const int moveReads[3] = {24, 23, 21};
    for (int c = 1; c <= 3; ++c) {
        g.walks.push_back(
            WalkSpec{nth("NumRoundDropEnc", c), nth("NumRoundCut", c),
                     longDigit(nth("NumRoundDropEnc", c), dropReads[c - 1], DigitSet::A)});
        g.walks.push_back(
            WalkSpec{nth("NumRoundMoveEnc", c), nth("NumRoundCut", c),
                     longDigit(nth("NumRoundMoveEnc", c), moveReads[c - 1], DigitSet::A)});
    }

    // Undo (DigitsShort, DigitsLong, DigitSetB).
    int undoConst = 0;
    {
        Rng c = Rng::stream("Const/NumRoundUndoStartDec");
        do {
            undoConst = static_cast<int>(c.range(0, 9));
        } while (undoConst + undoStart > 9 && undoConst - undoStart < 0);
    }
    g.walks.push_back(WalkSpec{
        "NumRoundUndoStartDec", "NumRoundUndoStart",
        absolute(combine({{+1, setDigit("NumRoundUndoStartDec", 44, DigitSet::B)}}, -undoConst))});
    g.walks.push_back(WalkSpec{"NumRoundUndoTermDec", "NumRoundUndoTerm",
                               undoTerms("NumRoundUndoTermDec", {+1, -1}, {16, 16})});
    // Move k undoes cut 4 - k.
    g.walks.push_back(WalkSpec{"NumRoundTailDec1", "NumRoundCut3",
                               undoTerms("NumRoundTailDec1", {+1, +1, +1, +1}, {62, 14, 14, 14})});
    g.walks.push_back(WalkSpec{
        "NumRoundTrimDec1", "NumRoundCut3",
        undoTerms("NumRoundTrimDec1", {+1, -1, +1, +1, -1, +1}, {14, 14, 12, 14, 14, 14})});
    g.walks.push_back(WalkSpec{"NumRoundTailDec2", "NumRoundCut2",
                               undoTerms("NumRoundTailDec2", {+1, +1, +1, +1}, {64, 15, 15, 16})});
    g.walks.push_back(WalkSpec{"NumRoundTrimDec2", "NumRoundCut2",
                               undoTerms("NumRoundTrimDec2", {+1, +1, +1, +1}, {14, 12, 15, 15})});
    g.walks.push_back(
        WalkSpec{"NumRoundTailDec3", "NumRoundCut1",
                 undoTerms("NumRoundTailDec3", {+1, +1, +1, +1, +1}, {62, 16, 16, 16, 15})});
    g.walks.push_back(WalkSpec{"NumRoundTrimDec3", "NumRoundCut1",
                               undoTerms("NumRoundTrimDec3", {+1, -1, -1, -1}, {13, 15, 15, 15})});
    g.walks.push_back(WalkSpec{"NumRoundWidthDec", "NumRoundHead",
                               undoTerms("NumRoundWidthDec", {+1, +1, +1, +1}, {192, 16, 16, 16})});
    g.walks.push_back(
        WalkSpec{"NumRoundDivisorDec", "NumRoundFactor",
                 undoTerms("NumRoundDivisorDec", {+1, -1, -1, -1, +1}, {194, 18, 19, 18, 18})});
    for (int p = 1; p <= 8; ++p) {
        g.walks.push_back(WalkSpec{nth("NumRoundPieceDec", p), "NumRoundPiece",
                                   patternPiece(nth("NumRoundPieceDec", p), p, DigitSet::B,
                                                kPieceReadsDec[static_cast<size_t>(p - 1)])});
    }
    g.walks.push_back(WalkSpec{"NumRoundCutDec", "NumRoundHead",
                               undoTerms("NumRoundCutDec", {+1, +1, +1, -1, -1, -1, +1, +1, +1, +1},
                                         {8, 3, 3, 3, 8, 8, 8, 3, 3, 9})});
    g.walks.push_back(
        WalkSpec{"NumRoundFrontDec", "NumRoundFront",
                 undoTerms("NumRoundFrontDec", {+1, +1, +1, -1, -1}, {13, 191, 14, 13, 11})});
    return g;
}

} // namespace constgen

// The walk constants of the encrypt core's closing stretch and of the decrypt
// steps that undo it:
//
//   the split test x - (y + z) < h before the closing two-stream split (the
//     decrypt side always merges, so the test holds: h is drawn above x - y - z);
//   ShuffleRounds4 and UnshuffleRounds4: one first round for both
//     (Shuffle4Start; the shuffle's is a difference of two digits, the
//     unshuffle's |a digit less a constant|, never negative, so 0-6); both
//     gates open (the shuffle's sum of three digits above 0, the unshuffle's
//     digit above the count 0 the core passes); cut k of the shuffle keeps its
//     length (drop = take = Shuffle4Cutk, 1-9) and unshuffle move 5 - k uses it
//     for both of its digits;
//   the closing cut rounds and WalkTransposeArgs4: the rotation and the
//     reverse-move keep every character (x1 = y1 = CloseRotate, x2 = y2 =
//     CloseReverse, 1-9), the undo's rotation and un-reversing move use the
//     same two values, its guard digit is above the count 0; the encrypt bound
//     d1·d2·(e1 + ... + e5) + KLB from |s1 - s2| and the undo's bound, a
//     three-digit number N3 + KLB from |g - 4|, give as many rounds:
//     N3 - |g - 4| = d1·d2·Σe - |s1 - s2| (N3 drawn 100-999).
//
// Shapes as the stages read them: the shuffle over DigitSetA, the unshuffle
// over DigitSetB, WalkTransposeArgs4 over DigitSetA; the closing cut rounds'
// d1, d2, e1-e5 and most of their cut terms are single DigitsLong digits at
// fixed places.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>
#include <string>

namespace constgen {
namespace {

using korimaru::WalkSource;

// `count` single DigitsLong digits at fixed places, with the signs given.
Shape fixedDigits(const std::vector<int>& signs) {
    std::vector<Term> terms;
    for (int sign : signs) {
        terms.push_back({sign, digit(DL)});
    }
    return combine(std::move(terms));
}

} // namespace

WalkGroup closingWalks() {
    WalkGroup g;
    g.name = "Closing";
    g.layer = "transforms";
    g.generatorFile = "walks/ClosingWalks.cpp";
    g.about = "The closing stretch of the cores: the split test, ShuffleRounds4 and\n"
              "UnshuffleRounds4, the closing cut rounds and WalkTransposeArgs4.\n"
              "src/transforms/rounds/ShuffleRounds4.cpp, UnshuffleRounds4.cpp,\n"
              "WalkTransposeArgs4.cpp and src/cipher/encode/ClosingStretch.cpp read them.";

    Rng rng = Rng::stream("Plan/Closing");
    // The split test.
    const int x = static_cast<int>(rng.range(0, 9));
    const int y = static_cast<int>(rng.range(0, 9));
    const int z = static_cast<int>(rng.range(0, 9));
    const int margin = x - y - z;
    const int limit = static_cast<int>(rng.range(std::max(-36, margin + 1), margin + 9));
    // The four-cut shuffle and its undo.
    const int shuffleStart = static_cast<int>(rng.range(0, 6));
    const int unshuffleConst = static_cast<int>(rng.range(0, 9 - shuffleStart));
    // The closing cut rounds and their undo.
    const int closeStart = static_cast<int>(rng.range(0, 9));
    const int undoStart = static_cast<int>(rng.range(0, 5));
    int d1 = 0;
    int d2 = 0;
    int eSum = 0;
    int undoBound = 0;
    do {
        d1 = static_cast<int>(rng.range(2, 9));
        d2 = static_cast<int>(rng.range(2, 9));
        eSum = static_cast<int>(rng.range(5, 40));
        undoBound = d1 * d2 * eSum - closeStart + undoStart;
    } while (undoBound < 100 || undoBound > 999);

    g.values = {
        fixedValue("CloseSplitX", x, "drawn: a walk digit"),
        fixedValue("CloseSplitY", y, "drawn: a walk digit"),
        fixedValue("CloseSplitZ", z, "drawn: a walk digit"),
        fixedValue("CloseSplitLimit", limit,
                   "drawn above x - (y + z): the split always runs, as its merge always does"),
        fixedValue("Shuffle4Start", shuffleStart,
                   "drawn 0-6: the first round of both; the unshuffle's is never negative"),
        drawn("Shuffle4Gate", 1, 27, "a sum of three digits above 0: cut 1 runs in every round"),
        drawn("Unshuffle4Gate", 1, 9, "above the count 0: move 1 runs in every round"),
        fixedValue("CloseStart", closeStart, "drawn: |s1 - s2|, the closing rounds' first"),
        fixedValue("CloseD1", d1, "drawn 2-9"),
        fixedValue("CloseD2", d2, "drawn 2-9"),
        fixedValue("CloseESum", eSum, "drawn 5-40: five digits"),
        fixedValue("CloseUndoStart", undoStart, "drawn 0-5: |g - 4|"),
        fixedValue("CloseUndoBound", undoBound,
                   "d1·d2·Σe - |s1 - s2| + |g - 4|: as many rounds as the closing cut rounds"),
        drawn("CloseUndoGuard", 1, 9, "above the count 0: the un-reversing move runs every round"),
        drawn("CloseRotate", 1, 9, "x1 = y1 = T2 = H2: the rotation keeps every character"),
        drawn("CloseReverse", 1, 9, "x2 = y2 = T1 = H1: the reverse-move keeps every character"),
    };
    for (int k = 1; k <= 4; ++k) {
        g.values.push_back(drawn("Shuffle4Cut" + std::to_string(k), 1, 9,
                                 "drop = take of shuffle cut k = both digits of unshuffle move "
                                 "5 - k"));
    }

    // The split test: three walk digits and a limit of two "d - (d + d)" terms.
    g.walks.push_back(walkFor("CloseSplitX", walkOf("CloseSplitX", 19, DS, DL)));
    g.walks.push_back(walkFor("CloseSplitY", walkOf("CloseSplitY", 17, DL, DL)));
    g.walks.push_back(
        walkFor("CloseSplitZ", walkOf("CloseSplitZ", 18, korimaru::digitSetA(2), DL)));
    g.walks.push_back(walkFor("CloseSplitLimit",
                              signedWalks("CloseSplitLimit", {+1, -1, -1, +1, -1, -1}, 12, DS)));

    // ShuffleRounds4 (DigitSetA).
    g.walks.push_back(
        WalkSpec{"Shuffle4StartEnc", "Shuffle4Start",
                 difference(walkOf("Shuffle4Start/last", 21, DS, setString(DigitSet::A, 6)),
                            walkOf("Shuffle4Start/before", 20, DL, setString(DigitSet::A, 1)))});
    g.walks.push_back(walkFor("Shuffle4Gate", sumOfWalks("Shuffle4Gate", 3, 18, DS)));
    g.walks.push_back(WalkSpec{"Shuffle4Drop1", "Shuffle4Cut1",
                               signedWalks("Shuffle4Drop1", {+1, -1, +1}, 16, DL)});
    g.walks.push_back(
        WalkSpec{"Shuffle4Take1", "Shuffle4Cut1", sumOfWalks("Shuffle4Take1", 3, 15, DS)});
    g.walks.push_back(
        WalkSpec{"Shuffle4Drop2", "Shuffle4Cut2", sumOfWalks("Shuffle4Drop2", 4, 14, DL)});
    g.walks.push_back(
        WalkSpec{"Shuffle4Take2", "Shuffle4Cut2", sumOfWalks("Shuffle4Take2", 2, 17, DS)});
    g.walks.push_back(
        WalkSpec{"Shuffle4Drop3", "Shuffle4Cut3", sumOfWalks("Shuffle4Drop3", 4, 13, DS)});
    g.walks.push_back(WalkSpec{"Shuffle4Take3", "Shuffle4Cut3",
                               signedWalks("Shuffle4Take3", {+1, +1, -1}, 15, DL)});
    g.walks.push_back(WalkSpec{"Shuffle4Drop4", "Shuffle4Cut4",
                               signedWalks("Shuffle4Drop4", {+1, -1, -1}, 16, DS)});
    g.walks.push_back(
        WalkSpec{"Shuffle4Take4", "Shuffle4Cut4", sumOfWalks("Shuffle4Take4", 3, 14, DL)});

    // UnshuffleRounds4 (DigitSetB): the start, the gate, and per move the tail
    // (walk A and one more read of DigitsLong) and the head cut (walk B).
    g.walks.push_back(WalkSpec{
        "Unshuffle4Start", "Shuffle4Start",
        absolute(combine(
            {{+1, walkOf("Unshuffle4Start", 65, DS, setString(DigitSet::B, 3), DigitSet::B)}},
            -unshuffleConst))});
    g.walks.push_back(walkFor("Unshuffle4Gate", walkOf("Unshuffle4Gate", 31, DL, DL, DigitSet::B)));
    const WalkSource tailFirst[4] = {DL, setString(DigitSet::B, 5), DS, DS};
    const int tailReads[4] = {63, 62, 63, 63};
    const WalkSource cutFirst[4] = {setString(DigitSet::B, 8), DS, setString(DigitSet::B, 2),
                                    setString(DigitSet::B, 7)};
    const int cutReads[4] = {8, 63, 62, 63};
    for (int m = 1; m <= 4; ++m) {
        const std::string value = "Shuffle4Cut" + std::to_string(5 - m);
        g.walks.push_back(WalkSpec{"Unshuffle4Tail" + std::to_string(m), value,
                                   walkOf("Unshuffle4Tail" + std::to_string(m), tailReads[m - 1],
                                          tailFirst[m - 1], DL, DigitSet::B)});
        g.walks.push_back(WalkSpec{"Unshuffle4Cut" + std::to_string(m), value,
                                   walkOf("Unshuffle4Cut" + std::to_string(m), cutReads[m - 1],
                                          cutFirst[m - 1], DL, DigitSet::B)});
    }

    // The closing cut rounds: d1, d2 and e1-e5 single DigitsLong digits at
    // fixed places; the start |s1 - s2| (a DigitSetA digit and a three-read
    // walk); x1 a seven-read walk less four fixed digits, y1 a fixed digit
    // less four others, x2 five fixed digits, y2 two less three.
    g.walks.push_back(walkFor("CloseD1", digit(DL)));
    g.walks.push_back(walkFor("CloseD2", digit(DL)));
    g.walks.push_back(walkFor("CloseESum", fixedDigits({+1, +1, +1, +1, +1})));
    g.walks.push_back(
        walkFor("CloseStart", absolute(difference(digit(setString(DigitSet::A, 4)),
                                                  walkOf("CloseStart/s2", 3, DS, DL)))));
    g.walks.push_back(WalkSpec{"CloseRotateCut", "CloseRotate",
                               combine({{+1, walkOf("CloseRotateCut", 7, DS, DL)},
                                        {-1, digit(DL)},
                                        {-1, digit(DL)},
                                        {-1, digit(DL)},
                                        {-1, digit(DL)}})});
    g.walks.push_back(
        WalkSpec{"CloseRotateKeep", "CloseRotate", fixedDigits({+1, -1, -1, -1, -1})});
    g.walks.push_back(
        WalkSpec{"CloseReverseCut", "CloseReverse", fixedDigits({+1, +1, +1, +1, +1})});
    g.walks.push_back(
        WalkSpec{"CloseReverseKeep", "CloseReverse", fixedDigits({+1, +1, -1, -1, -1})});

    // WalkTransposeArgs4 (DigitSetA): the bound number of three DigitsLong
    // digits written side by side, the start |g - 4|, the guard, and the tail
    // and head cut of its un-reversing move and its rotation.
    g.walks.push_back(walkFor("CloseUndoBound", join({walkOf("CloseUndoBound/1", 15, DS, DL),
                                                      walkOf("CloseUndoBound/2", 16, DS, DL),
                                                      walkOf("CloseUndoBound/3", 16, DL, DL)})));
    g.walks.push_back(
        walkFor("CloseUndoStart",
                absolute(combine(
                    {{+1, walkOf("CloseUndoStart", 65, DL, setString(DigitSet::A, 8))}}, -4))));
    g.walks.push_back(walkFor("CloseUndoGuard", walkOf("CloseUndoGuard", 15, DS, DL)));
    g.walks.push_back(
        WalkSpec{"CloseUndoTail1", "CloseReverse", walkOf("CloseUndoTail1", 64, DL, DL)});
    g.walks.push_back(
        WalkSpec{"CloseUndoCut1", "CloseReverse", walkOf("CloseUndoCut1", 63, DS, DL)});
    g.walks.push_back(
        WalkSpec{"CloseUndoTail2", "CloseRotate", walkOf("CloseUndoTail2", 64, DS, DL)});
    g.walks.push_back(
        WalkSpec{"CloseUndoCut2", "CloseRotate", walkOf("CloseUndoCut2", 63, DS, DL)});
    return g;
}

} // namespace constgen

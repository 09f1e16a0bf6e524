// The walk constants of the stretch between the number rounds and the
// code-table coding, on both roads: SubstituteDigitRuns and
// UnsubstituteDigitRuns, the encrypt core's gated three-cut rounds and
// WalkTransposeRounds2, InsertNumber, the decrypt core's gate and
// UndoInsertNumber.
//
// Digit runs. SubstituteDigitRuns reads runs of one digit from position 1 and
// maps each digit d to RunsImage<d> (a permutation with no fixed digit):
// its ten keys are the ten digits in a drawn order, case c appends the image
// of its key, and the guards of cases 2 and 4 (a product and a sum of walk
// digits) are above 0, so every digit is replaced by one digit.
// UnsubstituteDigitRuns reads every character (start 1, fetch length at least
// 1); its ten comparands are the ten digits in another drawn order, and case c
// appends a one-digit run of DigitsLong that holds the digit whose image the
// comparand is. Cases 1 and 2 compare with a walk digit less a constant.
//
// Three-cut rounds. The gate's digits keep a < b, so a - b < 0 is below the
// length of every text (the empty one too): the rounds always run, as their
// undo always does. The first round |c - d| is ThreeCutStart, which
// WalkTransposeRounds2's start |digit - const| gives too; every move keeps
// its characters (x = y), and the undo's move m takes the encrypt cut 4 - m
// for both of its digits.
//
// Number insertion. InsertNumber's test field is empty (0) and its threshold
// 0, so it always writes: the empty value field (0) less its offset (-k, k
// 0-9) through a pattern of five single-digit pieces (the last 0, so k has a
// digit place) after the first a characters, cutting nothing (right cut a): a
// five-digit group. The decrypt core's gate reads an empty piece (0) against a
// limit 0, so it always lets UndoInsertNumber run; that rewrites the five
// characters behind the group in place (shift 0, pattern "00000", which keeps
// their leading zeros) and its tail skips the group: head a, field a + 6 ..
// a + 10, tail from a + 11. The text there is a digit text far longer than
// a + 5 (the encrypt core checks it), so the five characters are always there.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>
#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

WalkSource setA(int i) {
    return setString(DigitSet::A, i % 10);
}

WalkSource setB(int i) {
    return setString(DigitSet::B, i % 10);
}

// A two-read walk: a fixed DigitSetA digit, then DigitsLong at a·d + b.
Shape twoStep(int member) {
    return chain(setA(member), {step(DL, StepForm::AXB, {1, 9}, {1, 9})});
}

// Two-read walks with the signs given, plus `added`.
Shape twoSteps(const std::vector<int>& signs, int firstMember, int32_t added = 0) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        terms.push_back({signs[i], twoStep(firstMember + static_cast<int>(i))});
    }
    return combine(std::move(terms), added);
}

// A long walk plus two-read walks with the signs given.
Shape longAndTwoSteps(const Shape& longWalk, const std::vector<int>& signs, int firstMember) {
    std::vector<Term> terms{{+1, longWalk}};
    for (std::size_t i = 0; i < signs.size(); ++i) {
        terms.push_back({signs[i], twoStep(firstMember + static_cast<int>(i))});
    }
    return combine(std::move(terms));
}

std::vector<int> signs(int added, int subtracted) {
    std::vector<int> s(static_cast<std::size_t>(added), +1);
    s.insert(s.end(), static_cast<std::size_t>(subtracted), -1);
    return s;
}

// A short chain of the undo's walks: DigitsLong at a fixed place, DigitsShort,
// a DigitSetA string, DigitsLong.
Shape undoDigit(const std::string& name, int reads) {
    return walkOf(name, reads, DL, DL);
}

// Σ±short chains of the undo (streams "<name>/1", ...), the first with
// `firstReads` reads.
Shape undoTerms(const std::string& name, const std::vector<int>& termSigns, int firstReads) {
    std::vector<Term> terms;
    for (std::size_t i = 0; i < termSigns.size(); ++i) {
        const int reads = i == 0 ? firstReads : 4;
        terms.push_back({termSigns[i], undoDigit(name + "/" + std::to_string(i + 1), reads)});
    }
    return combine(std::move(terms));
}

void digitRuns(WalkGroup& g) {
    const std::vector<int> image = drawnDerangement("Perm/DigitRuns");
    std::vector<int> preimage(10);
    for (int d = 0; d < 10; ++d) {
        preimage[static_cast<std::size_t>(image[static_cast<std::size_t>(d)])] = d;
    }
    const std::vector<int> keys = drawnPermutation("RunsKeys");
    // Cases 1 and 2 of the undo compare with a digit less a constant of 1-9:
    // their comparands are at most 8.
    Rng order = Rng::stream("Perm/UnrunsComparands");
    std::vector<int> comparands{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    do {
        order.shuffle(comparands);
    } while (comparands[0] > 8 || comparands[1] > 8);
    Rng draws = Rng::stream("Plan/ThreeCut/UnrunsConstants");
    const int less1 = static_cast<int>(draws.range(1, 9 - comparands[0]));
    const int less2 = static_cast<int>(draws.range(1, 9 - comparands[1]));
    const int startConst = static_cast<int>(draws.range(1, 8));
    const int fetchConst = static_cast<int>(draws.range(1, 8));
    std::vector<int> runLengthConst(10);
    for (int& c : runLengthConst) {
        c = static_cast<int>(draws.range(1, 8));
    }

    for (int d = 0; d < 10; ++d) {
        g.values.push_back(fixedValue(nth("RunsImage", d), image[static_cast<std::size_t>(d)],
                                      "drawn (stream Perm/DigitRuns): the digit-run "
                                      "substitution, a permutation with no fixed digit"));
    }
    g.values.push_back(fixedValue("RunsStart", 1,
                                  "both sides read from position 1: a later start loses the "
                                  "characters before it"));
    g.values.push_back(
        fixedValue("RunsLength", 1, "one digit a run: longer runs overlap and match no case"));
    g.values.push_back(fixedValue("UnrunsFetch", static_cast<int>(draws.range(1, 9 - fetchConst)),
                                  "drawn 1-8: at least 1; only the first character counts"));
    g.values.push_back(drawn("RunsGuard2", 1, 9, "a product of two walk digits above 0"));
    g.values.push_back(drawn("RunsGuard4", 1, 18, "a sum of two walk digits above 0"));
    for (int c = 1; c <= 10; ++c) {
        const int key = keys[static_cast<std::size_t>(c - 1)];
        g.values.push_back(fixedValue(nth("RunsKey", c), key,
                                      "drawn (stream Perm/RunsKeys): the ten digits, each once"));
        g.values.push_back(fixedValue(nth("RunsOut", c), image[static_cast<std::size_t>(key)],
                                      "the image of the case's key")
                               .asDigits(1));
        const int comparand = comparands[static_cast<std::size_t>(c - 1)];
        g.values.push_back(fixedValue(nth("UnrunsComparand", c), comparand,
                                      "drawn (stream Perm/UnrunsComparands): the ten digits, "
                                      "each once"));
        g.values.push_back(fixedValue(nth("UnrunsRun", c),
                                      preimage[static_cast<std::size_t>(comparand)],
                                      "a one-digit run: the digit whose image the comparand is")
                               .asDigits(1));
    }

    // SubstituteDigitRuns (DigitsShort, DigitsLong, DigitSetA).
    g.walks.push_back(WalkSpec{
        "RunsStart", "RunsStart",
        difference(walkOf("RunsStart/a", 41, DL, setA(3)), walkOf("RunsStart/b", 40, DS, DL))});
    g.walks.push_back(walkFor("RunsLength", walkOf("RunsLength", 210, DS, DL)));
    const WalkSource keyFirst[10] = {DL, DS, DL, setA(2), DS, DL, setA(5), DS, DL, DS};
    const int keyReads[10] = {80, 79, 0, 81, 80, 78, 80, 82, 50, 16};
    for (int c = 1; c <= 10; ++c) {
        const std::string name = nth("RunsKey", c);
        if (c == 3) {
            // Its last read stands at the product of two chains' last digits.
            g.walks.push_back(walkFor(name, readAt(DL, product(walkOf(name + "/a", 80, DL, DL),
                                                               walkOf(name + "/b", 3, DS, DS)))));
            continue;
        }
        g.walks.push_back(walkFor(name, walkOf(name, keyReads[c - 1], keyFirst[c - 1], DL)));
    }
    g.walks.push_back(
        walkFor("RunsGuard2", product(walkOf("RunsGuard2", 80, DL, DL), digit(DS).within(1, 170))));
    g.walks.push_back(walkFor("RunsGuard4", sum({walkOf("RunsGuard4", 80, DS, DL), digit(DL)})));
    const int outReads[9] = {80, 3, 80, 4, 80, 80, 7, 27, 13};
    for (int c = 1; c <= 9; ++c) {
        const std::string name = nth("RunsOut", c);
        g.walks.push_back(walkFor(name, walkOf(name, outReads[c - 1], c % 2 == 0 ? DS : DL, DL)));
    }
    g.walks.push_back(walkFor("RunsOut10", walkOf("RunsOut10", 22, DL, setA(7))));

    // UnsubstituteDigitRuns (DigitsShort, DigitsLong, DigitSetB): every walk
    // ends on a DigitSetB string.
    g.walks.push_back(
        WalkSpec{"UnrunsStart", "RunsStart",
                 absolute(combine({{+1, walkOf("UnrunsStart", 68, DL, setB(2), DigitSet::B)}},
                                  -startConst))});
    g.walks.push_back(walkFor(
        "UnrunsFetch", absolute(combine({{+1, walkOf("UnrunsFetch", 64, DL, setB(5), DigitSet::B)}},
                                        -fetchConst))));
    const WalkSource comparandFirst[10] = {setB(1), DS,      setB(3), DL,      setB(4),
                                           setB(6), setB(7), setB(8), setB(9), setB(0)};
    const int comparandReads[10] = {67, 11, 10, 10, 10, 10, 10, 10, 10, 10};
    for (int c = 1; c <= 10; ++c) {
        const std::string name = nth("UnrunsComparand", c);
        const Shape last =
            walkOf(name, comparandReads[c - 1], comparandFirst[c - 1], setB(c), DigitSet::B);
        const int less = c == 1 ? less1 : c == 2 ? less2 : 0;
        g.walks.push_back(walkFor(name, combine({{+1, last}}, -less)));
    }
    for (int c = 1; c <= 10; ++c) {
        const std::string name = nth("UnrunsRun", c);
        const Shape position = walkOf(name + "/at", 8, DS, setB(c + 3), DigitSet::B);
        const Shape length =
            absolute(combine({{+1, walkOf(name + "/length", c == 1 ? 2 : 3, c == 1 ? DS : DL,
                                          setB(c + 5), DigitSet::B)}},
                             -runLengthConst[static_cast<std::size_t>(c - 1)]));
        g.walks.push_back(walkFor(
            name, runAt(DL, position, step(DL, StepForm::AXB, {1, 9}, {-9, 9}), length, 1)));
    }
}

void threeCutRounds(WalkGroup& g) {
    Rng draws = Rng::stream("Plan/ThreeCut/Rounds");
    // The undo's start is |digit - const|: the constant leaves room for the digit.
    const int start = static_cast<int>(draws.range(0, 7));
    const int startConst = static_cast<int>(draws.range(0, 9 - start));
    g.values.push_back(drawn("ThreeCutGateA", 0, 4, "a < b: a - b is below every length"));
    g.values.push_back(drawn("ThreeCutGateB", 5, 9, "a < b: a - b is below every length"));
    g.values.push_back(fixedValue("ThreeCutStart", start,
                                  "drawn 0-7: |c - d| on encrypt, |digit - const| in "
                                  "WalkTransposeRounds2: both run as many rounds"));
    for (int m = 1; m <= 3; ++m) {
        g.values.push_back(drawn(nth("ThreeCutCut", m), 1, 9,
                                 "x = y (the move keeps every character) = both digits of the "
                                 "undo move"));
    }
    g.values.push_back(drawn("NumberGateAt", 1, 9, "p = e - f: the tested piece's position"));
    g.values.push_back(fixedValue("NumberGateLength", 0,
                                  "an empty piece reads 0, whatever the text: the gate is open"));
    g.values.push_back(fixedValue("NumberGateLimit", 0, "S = 0 <= the piece's 0: always open"));

    // Encrypt (DigitsShort, DigitsLong, DigitSetA).
    g.walks.push_back(walkFor("ThreeCutGateA", walkOf("ThreeCutGateA", 6, DL, setA(4))));
    g.walks.push_back(walkFor("ThreeCutGateB", walkOf("ThreeCutGateB", 2, DS, setA(8))));
    g.walks.push_back(
        WalkSpec{"ThreeCutStartEnc", "ThreeCutStart",
                 absolute(difference(walkOf("ThreeCutStartEnc/c", 2, setA(1), setA(6)),
                                     walkOf("ThreeCutStartEnc/d", 3, DS, setA(9))))});
    for (int m = 1; m <= 3; ++m) {
        const std::string value = nth("ThreeCutCut", m);
        g.walks.push_back(
            WalkSpec{nth("ThreeCutCutEnc", m), value,
                     walkOf(nth("ThreeCutCutEnc", m), m == 2 ? 4 : 3, m == 1 ? DS : DL, DL)});
        g.walks.push_back(WalkSpec{nth("ThreeCutKeepEnc", m), value,
                                   walkOf(nth("ThreeCutKeepEnc", m), 3, m == 3 ? DS : DL, DL)});
    }

    // WalkTransposeRounds2 (DigitsShort, DigitsLong, DigitSetB): move m undoes
    // encrypt move 4 - m.
    g.walks.push_back(
        WalkSpec{"Rounds2Start", "ThreeCutStart",
                 absolute(combine({{+1, walkOf("Rounds2Start", 65, DS, setB(6), DigitSet::B)}},
                                  -startConst))});
    const WalkSource tailFirst[3] = {DS, DL, DL};
    const WalkSource cutFirst[3] = {setB(2), DL, DS};
    const int tailReads[3] = {63, 64, 63};
    for (int m = 1; m <= 3; ++m) {
        const std::string value = nth("ThreeCutCut", 4 - m);
        g.walks.push_back(WalkSpec{
            nth("Rounds2Tail", m), value,
            walkOf(nth("Rounds2Tail", m), tailReads[m - 1], tailFirst[m - 1], DL, DigitSet::B)});
        g.walks.push_back(
            WalkSpec{nth("Rounds2Cut", m), value,
                     walkOf(nth("Rounds2Cut", m), 64, cutFirst[m - 1], DL, DigitSet::B)});
    }

    // The decrypt core's gate before UndoInsertNumber.
    g.walks.push_back(WalkSpec{
        "NumberGateAt", "NumberGateAt",
        difference(walkOf("NumberGateAt/e", 9, DL, DL), walkOf("NumberGateAt/f", 8, DS, DL))});
    g.walks.push_back(walkFor("NumberGateLength", sumOfWalks("NumberGateLength", 3, 5, DS)));
    g.walks.push_back(walkFor("NumberGateLimit", sumOfWalks("NumberGateLimit", 6, 5, DL)));
}

void numberInsertion(WalkGroup& g) {
    Rng draws = Rng::stream("Plan/ThreeCut/Number");
    const int head = static_cast<int>(draws.range(0, 3));
    g.values.push_back(fixedValue("NumberHead", head,
                                  "drawn 0-3: the left length and right cut of the insertion "
                                  "and the undo's head (its field start a + 6 is at most 9)"));
    g.values.push_back(fixedValue("NumberOne", 1, "fields start at position 1"));
    g.values.push_back(fixedValue("NumberZero", 0,
                                  "empty fields, threshold 0, the undo's shift and pattern "
                                  "pieces 0"));
    g.values.push_back(
        drawn("NumberOffset", -9, 0, "the group's number is 0 less it: one digit, never negative"));
    for (int i = 1; i <= 4; ++i) {
        g.values.push_back(drawn(nth("NumberPiece", i), 0, 9,
                                 "one digit written as it stands (a digit place when 0)"));
    }
    g.values.push_back(fixedValue("NumberPiece5", 0, "the digit place of the group's number"));
    g.values.push_back(
        fixedValue("NumberFieldStart", head + 6, "a + 6: the five characters behind the group"));
    g.values.push_back(fixedValue("NumberFieldLength", 5, "the pattern's width"));
    g.values.push_back(
        fixedValue("NumberTailCut", head + 10, "a + 10: the tail skips the group and the field"));

    // InsertNumber (DigitsShort, DigitsLong, DigitSetA): long walks plus
    // two-read walks (a DigitSetA digit, then DigitsLong) with the signs of
    // the stage's table.
    const auto longWalk = [](const std::string& name, int reads, WalkSource first) {
        return walkOf(name, reads, first, DL);
    };
    g.walks.push_back(
        WalkSpec{"NumInsTestStart", "NumberOne",
                 longAndTwoSteps(longWalk("NumInsTestStart", 58, DL), signs(8, 6), 0)});
    g.walks.push_back(WalkSpec{"NumInsTestLength", "NumberZero", twoSteps(signs(7, 3), 1)});
    g.walks.push_back(
        WalkSpec{"NumInsThreshold", "NumberZero",
                 longAndTwoSteps(longWalk("NumInsThreshold", 11, DL), signs(12, 5), 2)});
    g.walks.push_back(
        WalkSpec{"NumInsHead", "NumberHead",
                 longAndTwoSteps(longWalk("NumInsHead", 149, setA(5)), signs(3, 4), 3)});
    g.walks.push_back(
        WalkSpec{"NumInsFieldStart", "NumberOne",
                 longAndTwoSteps(longWalk("NumInsFieldStart", 19, DL), signs(5, 4), 4)});
    g.walks.push_back(WalkSpec{"NumInsFieldLength", "NumberZero", twoSteps(signs(6, 5), 5)});
    g.walks.push_back(WalkSpec{"NumInsOffset", "NumberOffset", twoSteps(signs(8, 1), 6)});
    for (int i = 1; i <= 5; ++i) {
        const Shape first = twoStep(i + 6);
        const Shape pieceShape =
            i == 3 ? combine({{+1, first}, {-1, product(twoStep(i + 7), twoStep(i + 8))}})
                   : combine({{+1, first}, {-1, twoStep(i + 7)}, {-1, twoStep(i + 8)}});
        g.walks.push_back(WalkSpec{nth("NumInsPiece", i), nth("NumberPiece", i), pieceShape});
    }
    g.walks.push_back(WalkSpec{"NumInsCut", "NumberHead", twoSteps(signs(9, 2), 7)});

    // UndoInsertNumber (DigitsShort, DigitsLong, DigitSetA), the combinations
    // of its table.
    g.walks.push_back(
        WalkSpec{"NumUndoHead", "NumberHead", undoTerms("NumUndoHead", {1, 1, 1}, 64)});
    g.walks.push_back(WalkSpec{"NumUndoFieldStart", "NumberFieldStart",
                               undoTerms("NumUndoFieldStart", {1, -1, -1, -1}, 58)});
    g.walks.push_back(WalkSpec{"NumUndoFieldLength", "NumberFieldLength",
                               undoTerms("NumUndoFieldLength", {1, -1, 1, 1, -1, 1, -1}, 4)});
    g.walks.push_back(WalkSpec{"NumUndoShift", "NumberZero",
                               undoTerms("NumUndoShift", {1, 1, 1, 1, 1, 1, 1}, 3)});
    for (int i = 1; i <= 5; ++i) {
        const std::string name = nth("NumUndoPiece", i);
        const Shape pieceShape =
            i == 3 ? combine({{+1, undoDigit(name + "/1", 4)},
                              {-1, product(undoDigit(name + "/2", 4), undoDigit(name + "/3", 3))}})
                   : undoTerms(name, {1, -1, -1}, 4);
        g.walks.push_back(WalkSpec{name, "NumberZero", pieceShape});
    }
    g.walks.push_back(WalkSpec{"NumUndoTailCut", "NumberTailCut",
                               undoTerms("NumUndoTailCut", {1, 1, 1, 1, 1, -1, 1, -1}, 4)});
}

} // namespace

WalkGroup threeCutWalks() {
    WalkGroup g;
    g.name = "ThreeCut";
    g.layer = "transforms";
    g.generatorFile = "walks/ThreeCutWalks.cpp";
    g.about =
        "The digit-run substitution and its undo, the three-cut rounds and\n"
        "WalkTransposeRounds2, InsertNumber, the decrypt core's gate and UndoInsertNumber.\n"
        "src/transforms/digits/DigitRuns.cpp, src/transforms/rounds/WalkTransposeRounds2.cpp,\n"
        "src/transforms/numbers/InsertNumber.cpp and the cores' three-cut stretch read them.";
    digitRuns(g);
    threeCutRounds(g);
    numberInsertion(g);
    return g;
}

} // namespace constgen

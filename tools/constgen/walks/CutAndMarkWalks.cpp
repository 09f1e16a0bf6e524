// The walk constants of the three five-cut round loops of the encrypt core's
// cut-and-mark stretch (FiveCutRounds1-3) and of the decrypt procedures that
// undo them: WalkTransposeRounds3, WalkTransposeArgs1 and WalkTransposeArgs2.
//
// Encrypt: each loop runs rounds from k0 up to its bound, each round five cuts
// (rotation, reverse-move, rotation, reverse-move, rotation), cut c taking the
// first hc characters behind the last Len - tc, with hc = tc so no character
// is lost. FiveCutRounds2 adds SwitchDigit (one digit of DigitsLong) to its
// bound, and runs its cuts 1 and 3 only when a gate digit equals SwitchDigit:
// both gates are planned as SwitchDigit itself, so they are open for every key
// code and text, and the undo's moves 5 and 3 always have a cut to undo.
//
// Decrypt: move m of each procedure undoes cut 6 - m of its loop, so both of
// its digits are h(6 - m). The starts are |digit - constant|, so never below
// 0: WalkTransposeRounds3 and WalkTransposeArgs2 start at the loop's k0 (same
// bound terms); WalkTransposeArgs1 is given 0 where the loop's bound holds
// SwitchDigit, so it starts at k0 - SwitchDigit, and k0 is planned as that
// start plus SwitchDigit (at most 5 + 3, so a difference of two digits).
//
// Every head is 1-9: the text here is the code-table coded text, far longer
// than nine.
// The starts are drawn 0-3 so that nearly every round of the bound runs.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

// Walk A of a decrypt move: a chain from `first` whose last step reads some
// string of `set`, then one further read of DigitsLong that gives the tail r.
Shape tailWalk(const std::string& name, int steps, WalkSource first, DigitSet set) {
    const int mixed = steps - 1;
    ReadMix mix{mixed / 3, mixed / 3, mixed - 2 * (mixed / 3)};
    std::vector<StepSpec> chainSteps = mixedSteps(name, mix, setString(set, 0), set);
    chainSteps.push_back(step(DL, StepForm::AXB, {1, 9}, {1, 9}));
    return chain(first, std::move(chainSteps));
}

// |digit - c| of a start walk whose last step reads some string of `set`;
// c is drawn so that the digit S + c lies in 0..9.
Shape startWalk(const std::string& name, int reads, WalkSource first, DigitSet set, int start) {
    const int c = static_cast<int>(Rng::stream("Const/" + name).range(0, 9 - start));
    return absolute(combine({{+1, walkOf(name, reads, first, setString(set, 0), set)}}, -c));
}

struct Move {
    WalkSource tailFirst;
    int tailSteps;
    WalkSource cutFirst;
    int cutReads;
};

struct Loop {
    int number;            // 1..3: FiveCutRounds1..3
    const char* undo;      // the decrypt procedure's walk prefix
    DigitSet encryptSet;   // the digit set the loop's walks read
    DigitSet undoSet;      // the digit set the undo's walks read
    WalkSource startFirst; // the first read of the undo's start walk
    int startReads;        // its reads
    Move moves[5];         // the undo's moves 1..5
};

} // namespace

WalkGroup cutAndMarkWalks() {
    WalkGroup g;
    g.name = "CutAndMark";
    g.layer = "transforms";
    g.generatorFile = "walks/CutAndMarkWalks.cpp";
    g.about = "The five-cut round loops of the encrypt core's cut-and-mark stretch and\n"
              "WalkTransposeRounds3, WalkTransposeArgs1 and WalkTransposeArgs2, which undo them.\n"
              "src/cipher/encode/FiveCutLoops.cpp and src/transforms/rounds/ read them.";

    Rng rng = Rng::stream("Plan/CutAndMark");
    const int start1 = static_cast<int>(rng.range(0, 3));
    const int switchDigit = static_cast<int>(rng.range(1, 5));
    const int undoStart2 = static_cast<int>(rng.range(0, 3));
    const int start3 = static_cast<int>(rng.range(0, 3));

    g.values = {
        fixedValue("CutLoop1Start", start1,
                   "drawn 0-3: k0 of FiveCutRounds1 and the start of WalkTransposeRounds3"),
        fixedValue("CutLoopSwitch", switchDigit,
                   "drawn 1-5: SwitchDigit, a bound term of FiveCutRounds2 and both its gates "
                   "(so the gated cuts always run)"),
        fixedValue("CutLoop2UndoStart", undoStart2,
                   "drawn 0-3: the start of WalkTransposeArgs1, whose bound lacks SwitchDigit"),
        fixedValue("CutLoop2Start", undoStart2 + switchDigit,
                   "k0 of FiveCutRounds2: the undo's start + SwitchDigit, so as many rounds run"),
        fixedValue("CutLoop3Start", start3,
                   "drawn 0-3: k0 of FiveCutRounds3 and the start of WalkTransposeArgs2"),
    };
    for (int l = 1; l <= 3; ++l) {
        for (int c = 1; c <= 5; ++c) {
            g.values.push_back(fixedValue(nth("CutLoop" + std::to_string(l) + "Head", c),
                                          rng.range(1, 9),
                                          "drawn 1-9: hc = tc = both digits of the undo move, so "
                                          "the cut keeps every character"));
        }
    }

    const Loop loops[3] = {
        {1,
         "Rounds3",
         DigitSet::B,
         DigitSet::B,
         DS,
         66,
         {{DL, 126, DL, 125},
          {DS, 124, DS, 125},
          {setString(DigitSet::B, 2), 124, DS, 126},
          {setString(DigitSet::B, 5), 124, setString(DigitSet::B, 8), 125},
          {DS, 127, DL, 125}}},
        {2,
         "Args1",
         DigitSet::A,
         DigitSet::A,
         setString(DigitSet::A, 6),
         10,
         {{DS, 8, DS, 9},
          {setString(DigitSet::A, 1), 7, DS, 9},
          {DS, 8, DS, 9},
          {DS, 8, DS, 9},
          {setString(DigitSet::A, 9), 8, DS, 9}}},
        {3,
         "Args2",
         DigitSet::B,
         DigitSet::A,
         setString(DigitSet::A, 3),
         66,
         {{setString(DigitSet::A, 0), 63, DL, 7},
          {setString(DigitSet::A, 4), 19, DS, 6},
          {DL, 6, DL, 7},
          {DS, 5, DS, 6},
          {DL, 6, DS, 6}}},
    };

    for (const Loop& loop : loops) {
        const std::string enc = "CutLoop" + std::to_string(loop.number);
        // The encrypt start: |a - b| of two three-step walks (FiveCutRounds2:
        // the signed difference).
        Shape a = walkOf(enc + "StartEnc/a", 3, DS, DL, loop.encryptSet);
        Shape b = walkOf(enc + "StartEnc/b", 3, DL, DL, loop.encryptSet);
        Shape startShape = loop.number == 2 ? difference(std::move(a), std::move(b))
                                            : absolute(difference(std::move(a), std::move(b)));
        g.walks.push_back(WalkSpec{enc + "StartEnc", enc + "Start", std::move(startShape)});
        // Each cut: its head and its tail trim, the last digits of two
        // separate four-step walks.
        for (int c = 1; c <= 5; ++c) {
            const std::string value = nth(enc + "Head", c);
            g.walks.push_back(WalkSpec{
                nth(enc + "HeadEnc", c), value,
                walkOf(nth(enc + "HeadEnc", c), 4, c % 2 == 1 ? DS : DL, DL, loop.encryptSet)});
            g.walks.push_back(WalkSpec{
                nth(enc + "TailEnc", c), value,
                walkOf(nth(enc + "TailEnc", c), 4, c % 2 == 1 ? DL : DS, DL, loop.encryptSet)});
        }
        if (loop.number == 2) {
            // SwitchDigit: one digit of DigitsLong at a fixed position; the two
            // gates: walk digits read in DigitsLong.
            g.walks.push_back(WalkSpec{"CutLoop2SwitchEnc", "CutLoopSwitch", digit(DL)});
            g.walks.push_back(WalkSpec{"CutLoop2Gate1", "CutLoopSwitch",
                                       walkOf("CutLoop2Gate1", 4, DS, DL, DigitSet::A)});
            g.walks.push_back(WalkSpec{"CutLoop2Gate3", "CutLoopSwitch",
                                       walkOf("CutLoop2Gate3", 4, DL, DL, DigitSet::A)});
        }

        const std::string undo = loop.undo;
        const std::string undoStartValue = loop.number == 2 ? "CutLoop2UndoStart" : enc + "Start";
        const int undoStart = loop.number == 1 ? start1 : loop.number == 2 ? undoStart2 : start3;
        g.walks.push_back(WalkSpec{
            undo + "Start", undoStartValue,
            startWalk(undo + "Start", loop.startReads, loop.startFirst, loop.undoSet, undoStart)});
        for (int m = 1; m <= 5; ++m) {
            const Move& mv = loop.moves[m - 1];
            const std::string value = nth(enc + "Head", 6 - m);
            g.walks.push_back(WalkSpec{
                nth(undo + "Tail", m), value,
                tailWalk(nth(undo + "Tail", m), mv.tailSteps, mv.tailFirst, loop.undoSet)});
            g.walks.push_back(
                WalkSpec{nth(undo + "Cut", m), value,
                         walkOf(nth(undo + "Cut", m), mv.cutReads, mv.cutFirst, DL, loop.undoSet)});
        }
    }
    return g;
}

// The run markers' walk constants: the guards, scan and measurement values
// of MarkRuns and the values UnmarkRuns expands by, for each member.
//
// The scan and measurement values the round trip pins (first position 1,
// measurement from 0 in steps of 1, the jump over a marked run less 1; on
// decrypt the first position 1, the plain code 0, the character one place on
// and one extra step) are fixed; the walks give them in the forms their
// stage writes (|d - 7|, d - 5, ...).
//
// Free per member: MinLen (members 1 and 2), RunBase (1-2, since marker k
// expands to RunBase + k copies and RunValue_1..7 are single digits), the
// threshold (RunBase..4, at least 2, so runs of three or more may be marked)
// and RunCap (above the threshold, at most RunBase + the number of markers, so
// every measured length above the threshold has its marker: a run longer than
// RunCap is written as several groups). RunValue_k = RunBase + k.
WalkGroup runMarkWalks() {
    WalkGroup g;
    g.name = "RunMarks";
    g.layer = "cipher";
    g.generatorFile = "walks/CutAndMarkWalks.cpp";
    g.about = "The walk constants of run marking (MarkRuns, members 1-3) and UnmarkRuns.\n"
              "src/cipher/RunMarkMembers.cpp reads them for MarkRuns and UnmarkRuns.";

    g.values = {
        fixedValue("MarkOne", 1,
                   "scan from 1 on both sides, measurement step 1, jump less 1, the character "
                   "one place after its marker, one extra step over it"),
        fixedValue("MarkZero", 0, "measurement from offset 0; marker position 0 is plain"),
    };
    Rng rng = Rng::stream("Plan/RunMarks");
    const int markers[3] = {10, 10, 7};
    const int capMax[3] = {18, 18, 9}; // a sum of two digits; one digit
    for (int m = 1; m <= 3; ++m) {
        const std::string p = "Mark" + std::to_string(m);
        const int n = markers[m - 1];
        const int base = static_cast<int>(rng.range(1, 2));
        const int threshold = static_cast<int>(rng.range(2, 4));
        const int cap =
            static_cast<int>(rng.range(threshold + 1, std::min(base + n, capMax[m - 1])));
        if (m != 3) {
            g.values.push_back(
                drawn(p + "MinLen", 2, 9, "drawn 2-9: a shorter text is passed on unmarked"));
        }
        g.values.push_back(
            fixedValue(p + "Base", base, "drawn 1-2: marker k stands for RunBase + k characters"));
        g.values.push_back(fixedValue(p + "Threshold", threshold,
                                      "drawn 2-4 (>= RunBase): longer runs are marked"));
        g.values.push_back(fixedValue(p + "Cap", cap,
                                      "drawn above the threshold, at most RunBase + markers: "
                                      "every measured length has its marker"));
        for (int k = 1; k <= n; ++k) {
            g.values.push_back(fixedValue(nth(p + "Value", k), base + k, "RunBase + k"));
        }
    }

    auto walk = [](const std::string& name, int reads, WalkSource first) {
        return walkOf(name, reads, first, DL, DigitSet::A);
    };
    auto less = [](Shape d, int32_t c) { return combine({{+1, std::move(d)}}, -c); };
    auto absLess = [&](Shape d, int32_t c) { return absolute(less(std::move(d), c)); };

    // Per member: the constant c of each "d - c" / "|d - c|" form.
    struct Forms {
        int scanStart;    // |d - c|
        int scanStartDec; // member 1: d - c; members 2, 3: |d - c|
        int plainCode;    // d - c
        int charOffset;   // members 1, 2: |d - c|; member 3: d - c
        int skipAdvance;  // d - c
    };
    const Forms forms[3] = {{7, 5, 6, 5, 4}, {9, 5, 7, 8, 7}, {7, 5, 5, 4, 5}};
    for (int m = 1; m <= 3; ++m) {
        const std::string p = "Mark" + std::to_string(m);
        const Forms& f = forms[m - 1];
        const int n = markers[m - 1];
        const int r = 4 + m; // reads of a walk digit of this member
        if (m != 3) {
            g.walks.push_back(WalkSpec{p + "MinLen", p + "MinLen", walk(p + "MinLen", r, DS)});
        }
        g.walks.push_back(WalkSpec{p + "ScanStart", "MarkOne",
                                   absLess(walk(p + "ScanStart", r, DL), f.scanStart)});
        g.walks.push_back(WalkSpec{p + "MeasureFrom", "MarkZero", walk(p + "MeasureFrom", r, DS)});
        g.walks.push_back(WalkSpec{p + "MeasureStep", "MarkOne", walk(p + "MeasureStep", r, DL)});
        Shape cap = m == 3 ? walk(p + "Cap", r, DS)
                           : sum({walk(p + "Cap/a", r, DS), walk(p + "Cap/b", r, DL)});
        g.walks.push_back(WalkSpec{p + "Cap", p + "Cap", std::move(cap)});
        g.walks.push_back(WalkSpec{p + "Threshold", p + "Threshold", walk(p + "Threshold", r, DL)});
        for (int k = 1; k <= n; ++k) {
            const std::string name = nth(p + "Value", k);
            Shape v = k <= 7 ? walk(name, r, k % 2 == 1 ? DS : DL)
                             : sum({walk(name + "/a", r, DS), walk(name + "/b", r, DL)});
            g.walks.push_back(WalkSpec{name, name, std::move(v)});
        }
        g.walks.push_back(WalkSpec{p + "Advance", "MarkOne", walk(p + "Advance", r, DS)});
        // UnmarkRuns.
        Shape scanDec = walk(p + "ScanStartDec", r, DL);
        g.walks.push_back(WalkSpec{p + "ScanStartDec", "MarkOne",
                                   m == 1 ? less(std::move(scanDec), f.scanStartDec)
                                          : absLess(std::move(scanDec), f.scanStartDec)});
        g.walks.push_back(
            WalkSpec{p + "PlainCode", "MarkZero", less(walk(p + "PlainCode", r, DS), f.plainCode)});
        g.walks.push_back(WalkSpec{p + "BaseDec", p + "Base", walk(p + "BaseDec", r, DL)});
        Shape offset = walk(p + "CharOffset", r, DS);
        g.walks.push_back(WalkSpec{p + "CharOffset", "MarkOne",
                                   m == 3 ? less(std::move(offset), f.charOffset)
                                          : absLess(std::move(offset), f.charOffset)});
        g.walks.push_back(WalkSpec{p + "SkipAdvance", "MarkOne",
                                   less(walk(p + "SkipAdvance", r, DL), f.skipAdvance)});
    }
    return g;
}

} // namespace constgen

// The walk constants of the cores' opening stretch: the marked-run coding
// (RunLengthEncode), the key-slice check and its length check, the two-move
// cut rounds and the leading-digit field with StripWalkMarker, which takes
// the field out again.
//
// Marked-run coding. The decrypt core's expansion reads one character after
// each opening U+0008 and the whole count up to the closing one, and
// subtracts nothing; so a unit and its compared unit are one character, the
// scan starts at 1 and compares each position with the next, the count
// starts (and restarts) at 1 and steps by 1, plain copies write exactly the
// run (extra 0) and a coded run writes its own length (offset 0). Only runs
// of one character take the single-unit form: the plain window is 1 < count
// <= RunPlainHigh and every longer run is coded (coding threshold =
// RunPlainHigh). RunPlainHigh is drawn from 5..9 (the last run's from the
// same range), so coding never makes a run longer than it was and only runs
// of six or more characters get shorter.
//
// Key slice and length check: the slice is read right after KeyOffset
// characters (w = 1); the length check divides by CharChunkWidth (every
// character is that many digits) and wants remainder 0; a length refusal
// counts exactly one wrong key code.
//
// Two-move rounds: the encrypt walks (on DigitsLong) and the decrypt walks
// (read inside the AltTableStretch, so they give their value with either long
// string) share one start, one bound term and two cut counts of 1-9. The bound
// term and the cut counts are numbers from digits: runs of DigitsLong whose
// start and length are walk digits (the encrypt side's bound term three such
// runs joined).
//
// Leading-digit field: one leading digit (u = 1, L = 1) picks one of ten
// starts in PoolDigits. The ten test digits are a permutation of 0..9, drawn
// so that each fits what its StripWalkMarker test form can give (test 7 is
// three times a digit); each start fits its test's start form and is 1 or
// more. The field length and the insert offset are 1-9, so the field never
// covers the leading digit (KeyOffset + offset >= 1).

#include "WalkChains.h"
#include "WalkGroups.h"

#include <array>
#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

// A walk digit of `reads` reads over DigitsShort, DigitsLong and DigitSetA.
Shape walkA(const std::string& name, int reads, WalkSource first = DS, WalkSource last = DL) {
    return walkOf(name, reads, first, last, DigitSet::A);
}

// A walk digit read inside the AltTableStretch: a fixed first read of
// DigitsLong, which the solver puts where the two long strings agree, then
// reads of DigitsShort and DigitSetA only, so it gives one value with either.
Shape walkInStretch(const std::string& name, int reads) {
    const int steps = reads - 1;
    const ReadMix mix{steps / 2, 0, steps - steps / 2};
    return chain(DL, mixedSteps(name, mix, setString(DigitSet::A, (reads * 7) % 10), DigitSet::A));
}

// d - c for a walk digit d.
Shape lessConst(Shape d, int32_t c) {
    return combine({{+1, std::move(d)}}, -c);
}

// A number from digits: the number a run of DigitsLong spells, from a place a
// walk digit gives (a·a'·x + b of it, so that a two-digit run finds its
// digits), as long as a second walk digit says (`width` characters: a run of
// two spells its digit with a leading zero).
Shape numberFromDigits(const std::string& name, int reads, int width) {
    return runAt(DL, walkA(name, reads), step(DL, StepForm::AAXB), walkA(name + "/length", 7),
                 width);
}

// The ranges StripWalkMarker's test forms give, and its start forms: the
// value lies in lo..hi.
struct Range {
    int lo;
    int hi;
};
constexpr std::array<Range, 10> kTestRange = {Range{-5, 4}, {0, 6},  {-4, 5}, {-3, 6}, {-3, 6},
                                              {-2, 7},      {0, 27}, {2, 11}, {2, 11}, {4, 13}};
constexpr std::array<Range, 10> kStartRange = {Range{1, 9}, {1, 9},  {1, 9},  {1, 9},  {1, 9},
                                               {4, 13},     {4, 13}, {6, 15}, {5, 14}, {8, 17}};
// StripWalkMarker's test i: the constant of its form (test 2 is |d - 3|,
// test 7 is 3·d), and the constant added to its start's digit.
constexpr std::array<int, 10> kTestAdd = {-5, -3, -4, -3, -3, -2, 0, 2, 2, 4};
constexpr std::array<int, 10> kStartAdd = {0, 0, 0, 0, 0, 4, 4, 6, 5, 8};

} // namespace

WalkGroup coreOpeningWalks() {
    WalkGroup g;
    g.name = "CoreOpening";
    g.layer = "cipher";
    g.generatorFile = "walks/CoreOpeningWalks.cpp";
    g.about = "The walk constants of the cores' opening stretch: marked-run coding, the key-slice\n"
              "and length checks, the two-move cut rounds, the leading-digit field and\n"
              "StripWalkMarker. src/cipher/encode/ and src/cipher/decode/ read them.";

    Rng rng = Rng::stream("Plan/CoreOpening");
    const int plainHigh = static_cast<int>(rng.range(5, 9));
    const int lastPlainHigh = static_cast<int>(rng.range(5, 9));
    // Ten test digits, each inside its test form's range (test 7: a multiple
    // of 3), and ten starts inside their start forms' ranges.
    std::vector<int> cases{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto fits = [&]() {
        for (int i = 0; i < 10; ++i) {
            if (cases[i] < kTestRange[i].lo || cases[i] > kTestRange[i].hi ||
                (i == 6 && cases[i] % 3 != 0)) {
                return false;
            }
        }
        return true;
    };
    do {
        rng.shuffle(cases);
    } while (!fits());
    std::array<int, 10> starts{};
    for (int i = 0; i < 10; ++i) {
        starts[i] = static_cast<int>(rng.range(kStartRange[i].lo, kStartRange[i].hi));
    }

    g.values = {
        fixedValue("RunOne", 1,
                   "unit and compared unit of one character, scan from 1, next position, "
                   "count start, restart and step"),
        fixedValue("RunNone", 0, "plain copies and count text write the run's own length"),
        fixedValue("RunPlainHigh", plainHigh,
                   "drawn 5-9: runs of 2..high are written plainly, longer ones coded"),
        fixedValue("RunLastPlainHigh", lastPlainHigh, "drawn 5-9: the same for the last run"),
        fixedValue("SliceStartOffset", 1, "the slice right after KeyOffset characters"),
        fixedValue("LengthRemainder", 0, "a whole number of character chunks"),
        fixedValue("LengthRefusalStep", 1, "a refused length counts one wrong key code"),
        drawn("TwoMoveStart", 0, 7, "the first round of both loops (the decrypt form is |d - 7|)"),
        drawn("TwoMoveBoundTerm", 1, 9, "N = N': a small term of both round bounds"),
        drawn("TwoMoveCut1", 1, 9, "c1 = g1 = d1 = h1: cut 1 moves this many characters"),
        drawn("TwoMoveCut2", 1, 9, "c2 = g2 = d2 = h2: cut 2 moves this many characters"),
        fixedValue("FieldWidth", 1, "one leading digit selects the field, read alike both sides"),
        drawn("FieldLength", 1, 9, "the field's digits (PoolDigits is far longer than 17 + 9)"),
        drawn("FieldOffset", 1, 9, "e1 = e2 = W1 = W2; KeyOffset + offset >= 1 keeps the lead"),
    };
    for (int i = 0; i < 10; ++i) {
        g.values.push_back(fixedValue(nth("FieldCase", i + 1), cases[i],
                                      "drawn: a permutation of 0..9 within each test's range"));
        g.values.push_back(fixedValue(nth("FieldStart", i + 1), starts[i],
                                      "drawn within the start form's range, at least 1"));
    }

    // The lengths of the numbers from digits, one or two characters each.
    Rng widths = Rng::stream("Width/CoreOpening");
    auto width = [&]() { return static_cast<int>(widths.range(1, 2)); };

    const SolveOptions bothTables{.sameWithAlt = true};
    auto absLess = [](Shape d, int32_t c) { return absolute(lessConst(std::move(d), c)); };
    // RunLengthEncode: seventeen walks, each d - c or |d - c| of a walk of the
    // read count its role has; the constant is drawn so that a digit can land.
    struct RunWalk {
        const char* walk;
        const char* value;
        int reads;
        bool isAbs;
    };
    const RunWalk runWalks[] = {
        {"RunCountStart", "RunOne", 128, false},
        {"RunScanStart", "RunOne", 64, true},
        {"RunUnitLength", "RunOne", 62, true},
        {"RunNextOffset", "RunOne", 62, false},
        {"RunNextLength", "RunOne", 64, true},
        {"RunCountStep", "RunOne", 65, true},
        {"RunPlainLow", "RunOne", 64, false},
        {"RunPlainHighWalk", "RunPlainHigh", 67, true},
        {"RunPlainExtra", "RunNone", 65, false},
        {"RunCodedMin", "RunPlainHigh", 65, true},
        {"RunCodedOffset", "RunNone", 63, false},
        {"RunCountRestart", "RunOne", 65, false},
        {"RunLastPlainLow", "RunOne", 64, false},
        {"RunLastPlainHighWalk", "RunLastPlainHigh", 64, true},
        {"RunLastPlainExtra", "RunNone", 63, false},
        {"RunLastCodedMin", "RunLastPlainHigh", 63, true},
        {"RunLastCodedOffset", "RunNone", 61, false},
    };
    for (const RunWalk& w : runWalks) {
        // d - c with c in -9..0 less what the value needs: d = value + c' lies in 0..9.
        const int64_t target = w.value == std::string("RunOne")         ? 1
                               : w.value == std::string("RunNone")      ? 0
                               : w.value == std::string("RunPlainHigh") ? plainHigh
                                                                        : lastPlainHigh;
        const int c =
            static_cast<int>(Rng::stream(std::string("Const/") + w.walk).range(0, 9 - target));
        Shape d = walkA(w.walk, w.reads, DS, w.reads % 2 == 0 ? DL : korimaru::digitSetA(0));
        Shape form = w.isAbs ? absLess(std::move(d), c) : lessConst(std::move(d), c);
        g.walks.push_back(WalkSpec{w.walk, w.value, std::move(form)});
    }

    // Key slice and length check (decrypt side).
    const std::vector<int> sliceSigns = {+1, -1, +1, +1, -1, +1, -1, +1, -1, +1, -1, +1, -1};
    g.walks.push_back(walkFor("SliceStartOffset",
                              signedWalks("SliceStartOffset", sliceSigns, 4, DS, 0, DigitSet::A)));
    g.walks.push_back(WalkSpec{"LengthDivisor", "CharChunkWidth",
                               combine({{+1, walkA("LengthDivisor", 24)}}, 4)});
    g.walks.push_back(
        walkFor("LengthRemainder", combine({{+1, walkA("LengthRemainder", 22)}}, -6)));
    g.walks.push_back(
        walkFor("LengthRefusalStep", combine({{+1, walkA("LengthRefusalStep", 21)}}, -4)));

    // Two-move rounds: encrypt on DigitsLong, decrypt inside the stretch.
    g.walks.push_back(WalkSpec{
        "TwoMoveStartEnc", "TwoMoveStart",
        absolute(difference(walkA("TwoMoveStartEnc/a", 19), walkA("TwoMoveStartEnc/b", 17)))});
    // N joins three numbers from digits (its leading ones zeros).
    std::vector<Shape> boundRuns;
    for (int part = 1; part <= 3; ++part) {
        boundRuns.push_back(numberFromDigits(nth("TwoMoveBoundEnc/", part), 22 + part, width()));
    }
    g.walks.push_back(WalkSpec{"TwoMoveBoundEnc", "TwoMoveBoundTerm", join(std::move(boundRuns))});
    g.walks.push_back(
        WalkSpec{"TwoMoveCut1Enc", "TwoMoveCut1", numberFromDigits("TwoMoveC1", 21, width())});
    g.walks.push_back(
        WalkSpec{"TwoMoveKeep1Enc", "TwoMoveCut1", numberFromDigits("TwoMoveG1", 22, width())});
    g.walks.push_back(
        WalkSpec{"TwoMoveCut2Enc", "TwoMoveCut2", numberFromDigits("TwoMoveC2", 20, width())});
    g.walks.push_back(
        WalkSpec{"TwoMoveKeep2Enc", "TwoMoveCut2", numberFromDigits("TwoMoveG2", 24, width())});
    g.walks.push_back(WalkSpec{"TwoMoveStartDec", "TwoMoveStart",
                               absLess(walkInStretch("TwoMoveStartDec", 26), 7), bothTables});
    g.walks.push_back(
        WalkSpec{"TwoMoveBoundDec", "TwoMoveBoundTerm",
                 runAt(DL, walkInStretch("TwoMoveBoundDec", 25), step(DL, StepForm::AAXB),
                       walkInStretch("TwoMoveBoundDec/length", 8), width()),
                 bothTables});
    g.walks.push_back(
        WalkSpec{"TwoMoveCut1Dec", "TwoMoveCut1", walkInStretch("TwoMoveD1", 27), bothTables});
    g.walks.push_back(
        WalkSpec{"TwoMoveKeep1Dec", "TwoMoveCut1", walkInStretch("TwoMoveH1", 28), bothTables});
    g.walks.push_back(
        WalkSpec{"TwoMoveCut2Dec", "TwoMoveCut2", walkInStretch("TwoMoveD2", 29), bothTables});
    g.walks.push_back(
        WalkSpec{"TwoMoveKeep2Dec", "TwoMoveCut2", walkInStretch("TwoMoveH2", 30), bothTables});

    // The field, encrypt side (on DigitsLong, before the stretch).
    g.walks.push_back(
        WalkSpec{"FieldWidthEnc", "FieldWidth", combine({{-1, walkA("FieldWidthEnc", 18)}}, 5)});
    for (int i = 0; i < 10; ++i) {
        g.walks.push_back(WalkSpec{nth("FieldCaseEnc", i + 1), nth("FieldCase", i + 1),
                                   walkA(nth("FieldCaseEnc", i + 1), 9)});
        // A small constant, plus a walk digit where the start needs more.
        const int c = std::max(0, starts[i] - 9);
        g.walks.push_back(WalkSpec{nth("FieldStartEnc", i + 1), nth("FieldStart", i + 1),
                                   combine({{+1, walkA(nth("FieldStartEnc", i + 1), 11)}}, c)});
    }
    g.walks.push_back(WalkSpec{"FieldLengthEnc", "FieldLength", walkA("FieldLengthEnc", 13)});
    g.walks.push_back(WalkSpec{"FieldOffset1Enc", "FieldOffset", walkA("FieldOffset1Enc", 14)});
    g.walks.push_back(WalkSpec{"FieldOffset2Enc", "FieldOffset", walkA("FieldOffset2Enc", 15)});

    // StripWalkMarker, in the forms its tests have.
    g.walks.push_back(
        WalkSpec{"StripFieldWidth", "FieldWidth", absLess(walkA("StripFieldWidth", 30), 5)});
    for (int i = 0; i < 10; ++i) {
        const int reads = i == 0 ? 35 : 65;
        Shape test = walkA(nth("StripTest", i + 1), reads);
        Shape testForm = i == 6   ? product(constant(3), std::move(test))
                         : i == 1 ? absLess(std::move(test), 3)
                                  : lessConst(std::move(test), -kTestAdd[i]);
        g.walks.push_back(
            WalkSpec{nth("StripTest", i + 1), nth("FieldCase", i + 1), std::move(testForm)});
        Shape start = walkA(nth("StripStart", i + 1), reads);
        g.walks.push_back(WalkSpec{nth("StripStart", i + 1), nth("FieldStart", i + 1),
                                   lessConst(std::move(start), -kStartAdd[i])});
    }
    const std::vector<int> lengthSigns = {+1, +1, -1, +1, -1, +1, +1, -1, +1, -1, +1, -1,
                                          +1, +1, -1, +1, -1, +1, -1, +1, -1, +1, -1};
    g.walks.push_back(
        walkFor("FieldLength", signedWalks("StripLength", lengthSigns, 3, DS, 0, DigitSet::A)));
    const std::vector<int> leftSigns = {+1, -1, +1, -1, +1, -1, +1, -1, +1, -1, +1, -1, +1,
                                        -1, +1, -1, +1, -1, +1, -1, +1, -1, +1, -1, +1};
    g.walks.push_back(WalkSpec{"StripLeftOffset", "FieldOffset",
                               signedWalks("StripLeft", leftSigns, 3, DS, 0, DigitSet::A)});
    std::vector<Term> right;
    for (int i = 0; i < 30; ++i) {
        right.push_back({i < 17 ? +1 : -1, digit(DL)});
    }
    g.walks.push_back(WalkSpec{"StripRightOffset", "FieldOffset", combine(std::move(right))});
    return g;
}

} // namespace constgen

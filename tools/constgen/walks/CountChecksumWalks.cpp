// The walk constants of the count-prefix run coding, of the digit substitution
// and checksum number that follow it, and of the steps that undo them:
//
//   CutWalkBlock (decrypt, its own group in the transforms layer): keeps the
//     first a characters and drops those up to c. a = ChecksumHead, the head
//     the encrypt side writes the checksum number after; c = ChecksumBlockEnd
//     = a + 1, because the number is always one character (0). ChecksumHead
//     is drawn 1-2: the coder's output has at least two characters whenever
//     its input has (a run becomes a count and a character), and every text
//     that reaches it has many more.
//
//   CountPrefixRuns (encrypt): the loop starts at 1 and steps one character at
//     a time, looking one character ahead; the count starts (and restarts) at
//     c0 (drawn 0-1) and steps by 1, a unit is counted from c0 + 1 on and
//     written with c + 1 - c0, so each run of two or more is written as its
//     length and one copy. The look-ahead length is free (1-9: only its first
//     character is kept).
//   ExpandCountPrefixRuns (decrypt): the probe, the run character lengths
//     (at least 1) and the three case values (the count-length case A with
//     B = A, the lead case P of 0 or 1, the short case L with b2 = b4 = L) are
//     drawn; every head and character offset is 1, so all three cases give
//     the text before the count, the character after it repeated, and the
//     rest.
//
//   The checksum number: the source test x - (y + z) < f never holds, so the
//     number is 0 for every key code and no digit of KeyChecksumValue (key
//     material) is ever written into a ciphertext; d = 1 all the same, so the
//     number would stay one character if the test held. q = k = ChecksumHead,
//     so the insertion drops no character; the decrypt core's cut test w (a
//     digit less 5) is below 1, so CutWalkBlock always runs.
//
// Shapes: CutWalkBlock's seven walks as its stage gives them (35 to 38 reads
// over DigitsShort, DigitsLong and DigitSetA, e one more DigitsLong read after
// walk 1, which ends on a DigitSetA string); the insertion's head is a
// DigitsLong digit at a step from a three-read walk plus three fixed
// DigitsLong digits, its tail cut four fixed DigitsLong digits; the other
// encrypt walks read DigitSetB, the decrypt walks DigitSetA.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

// A walk digit of `reads` reads over DigitsShort, DigitsLong and the set.
Shape walkIn(DigitSet set, const std::string& name, int reads) {
    return walkOf(name, reads, reads % 2 == 0 ? DS : DL, DL, set);
}

// d + c for a walk digit d.
Shape plus(Shape d, int32_t c) {
    return combine({{+1, std::move(d)}}, c);
}

// |d + c| for a walk digit d.
Shape absPlus(Shape d, int32_t c) {
    return absolute(plus(std::move(d), c));
}

// `count` DigitsLong digits at fixed places, summed.
Shape fixedLongDigits(int count) {
    std::vector<Term> terms;
    for (int i = 0; i < count; ++i) {
        terms.push_back({+1, digit(DL)});
    }
    return combine(std::move(terms));
}

// CutWalkBlock's walk 1 (35 reads from a DigitSetA string to some DigitSetA
// string) and e, one more read of DigitsLong at a step from its last digit.
Shape walkOneAndE() {
    const std::string name = "CutBlockHead/1";
    std::vector<StepSpec> steps =
        mixedSteps(name, ReadMix{11, 11, 12}, setString(DigitSet::A, 0), DigitSet::A);
    steps.push_back(step(DL, StepForm::AXB, {1, 9}, {1, 9}));
    return chain(setString(DigitSet::A, 2), std::move(steps));
}

} // namespace

WalkGroup cutWalkBlockWalks() {
    WalkGroup g;
    g.name = "CutWalkBlock";
    g.layer = "transforms";
    g.generatorFile = "walks/CountChecksumWalks.cpp";
    g.about = "The walk constants of CutWalkBlock, which takes the checksum number out again.\n"
              "src/transforms/rounds/CutWalkBlock.cpp reads them.";

    const int head = static_cast<int>(Rng::stream("Plan/CutWalkBlock").range(1, 2));
    g.values = {
        fixedValue("ChecksumHead", head,
                   "drawn 1-2: q = k of the insertion and a of CutWalkBlock; no text that "
                   "reaches the insertion is shorter"),
        fixedValue("ChecksumBlockEnd", head + 1,
                   "q + 1: the checksum number is always one character (0)"),
    };
    g.walks.push_back(WalkSpec{
        "CutBlockHead", "ChecksumHead",
        combine({{+1, walkOneAndE()},
                 {+1, walkOf("CutBlockHead/2", 38, setString(DigitSet::A, 5), DL, DigitSet::A)}})});
    std::vector<Term> end;
    end.push_back({+1, walkOf("CutBlockEnd/3", 36, DS, DL, DigitSet::A)});
    for (int w = 4; w <= 7; ++w) {
        end.push_back({+1, walkOf(nth("CutBlockEnd/", w), 38, setString(DigitSet::A, w + 2), DL,
                                  DigitSet::A)});
    }
    g.walks.push_back(WalkSpec{"CutBlockEnd", "ChecksumBlockEnd", combine(std::move(end))});
    return g;
}

WalkGroup countChecksumWalks() {
    WalkGroup g;
    g.name = "CountChecksum";
    g.layer = "cipher";
    g.generatorFile = "walks/CountChecksumWalks.cpp";
    g.about = "The walk constants of the count-prefix run coding and its expansion, and of the\n"
              "checksum number and the decrypt core's test before CutWalkBlock.\n"
              "src/cipher/encode/CountPrefixRuns.cpp, ChecksumNumber.cpp and\n"
              "src/cipher/decode/ExpandCountPrefixRuns.cpp, ChecksumNumberUndo.cpp read them.";

    const int first = static_cast<int>(Rng::stream("Plan/CountChecksum").range(0, 1));
    g.values = {
        fixedValue("CountFirst", first,
                   "drawn 0-1: the coder's first count c0 and its reset r (one value)"),
        fixedValue("CountOne", 1,
                   "the coder's start, unit, look-ahead offset and step; the expansion's lead, "
                   "short and general offsets: every piece lines up with the count"),
        fixedValue("CountThreshold", first + 1,
                   "c0 + 1: only runs of two or more characters get a count"),
        fixedValue("CountOffset", 1 - first, "1 - c0: the count written is the run's length"),
        drawn("CountLookLength", 1, 9, "l at least 1: the look-ahead holds a character"),
        drawn("CountProbeLength", 1, 6, "v = |d - 3| at least 1: the probe holds a character"),
        drawn("CountLengthCase", 0, 4,
              "A (0 switches the case off) and B = A: a count of A digits is read whole"),
        drawn("CountLeadCase", 0, 1, "P: 1 (a count at the very start) or 0 (off)"),
        drawn("CountLeadLength", 1, 7, "a3 = d - 2 at least 1"),
        drawn("CountShortCase", 0, 5, "L (0 switches the case off), b2 = d - 4 = b4 = d - 2 = L"),
        drawn("CountShortLength", 1, 6, "b3 = |d - 3| at least 1"),
        drawn("CountCharLength", 1, 4, "g2 = d - 5 at least 1"),
        drawn("ChecksumLimit", 0, 27, "f, a sum of three digits"),
        drawn("ChecksumTest", -18, 9,
              "x - (y + z); at least f, so the number is 0 and no checksum digit is written"),
        fixedValue("ChecksumDigits", 1,
                   "d = 1: were the test to hold, the checksum's last digit, one character like 0"),
        drawn("ChecksumCutTest", -5, 0, "w = d - 5 below 1: the decrypt core always cuts"),
    };
    g.check = [](const ValuePlan& plan) -> std::string {
        return plan.value("ChecksumTest") >= plan.value("ChecksumLimit")
                   ? ""
                   : "the source test x - (y + z) < f must fail: no key checksum digit is written";
    };

    const auto enc = [](const std::string& name, int reads) {
        return walkIn(DigitSet::B, name, reads);
    };
    const auto dec = [](const std::string& name, int reads) {
        return walkIn(DigitSet::A, name, reads);
    };
    const auto add = [&](const std::string& walk, const std::string& value, Shape shape) {
        g.walks.push_back(WalkSpec{walk, value, std::move(shape)});
    };
    // The coder.
    add("CountFirstEnc", "CountFirst", enc("CountFirstEnc", 9));
    add("CountStartEnc", "CountOne", absPlus(enc("CountStartEnc", 10), -9));
    add("CountUnitEnc", "CountOne", enc("CountUnitEnc", 11));
    add("CountLookOffsetEnc", "CountOne", enc("CountLookOffsetEnc", 12));
    add("CountLookLengthEnc", "CountLookLength", enc("CountLookLengthEnc", 13));
    add("CountStepEnc", "CountOne", enc("CountStepEnc", 14));
    add("CountResetEnc", "CountFirst", enc("CountResetEnc", 15));
    add("CountThresholdEnc1", "CountThreshold", enc("CountThresholdEnc1", 16));
    add("CountThresholdEnc2", "CountThreshold", enc("CountThresholdEnc2", 17));
    add("CountOffsetEnc1", "CountOffset", enc("CountOffsetEnc1", 18));
    add("CountOffsetEnc2", "CountOffset", enc("CountOffsetEnc2", 19));
    // The expansion.
    add("CountProbeDec", "CountProbeLength", absPlus(dec("CountProbeDec", 9), -3));
    add("CountLengthCaseDec", "CountLengthCase", dec("CountLengthCaseDec", 10));
    add("CountReadLengthDec", "CountLengthCase", plus(dec("CountReadLengthDec", 11), -5));
    add("CountLeadCaseDec", "CountLeadCase", dec("CountLeadCaseDec", 12));
    add("CountLeadRestDec", "CountOne", plus(dec("CountLeadRestDec", 13), -4));
    add("CountLeadCharDec", "CountOne", absPlus(dec("CountLeadCharDec", 14), -5));
    add("CountLeadLengthDec", "CountLeadLength", plus(dec("CountLeadLengthDec", 15), -2));
    add("CountShortCaseDec", "CountShortCase", dec("CountShortCaseDec", 16));
    add("CountShortHeadDec", "CountOne", plus(dec("CountShortHeadDec", 17), -2));
    add("CountShortCharDec", "CountShortCase", plus(dec("CountShortCharDec", 18), -4));
    add("CountShortLengthDec", "CountShortLength", absPlus(dec("CountShortLengthDec", 19), -3));
    add("CountShortRestDec", "CountShortCase", plus(dec("CountShortRestDec", 20), -2));
    add("CountHeadDec", "CountOne", absPlus(dec("CountHeadDec", 21), -5));
    add("CountCharLengthDec", "CountCharLength", plus(dec("CountCharLengthDec", 22), -5));
    // The checksum number.
    add("ChecksumLimit", "ChecksumLimit", sumOfWalks("ChecksumLimit", 3, 12, DS, DigitSet::B));
    add("ChecksumTest", "ChecksumTest",
        firstLessRest(
            {enc("ChecksumTest/x", 13), enc("ChecksumTest/y", 14), enc("ChecksumTest/z", 15)}));
    add("ChecksumDigits", "ChecksumDigits",
        difference(enc("ChecksumDigits/a", 16), enc("ChecksumDigits/b", 17)));
    add("ChecksumHeadEnc", "ChecksumHead",
        combine(
            {{+1, walkOf("ChecksumHeadEnc", 4, DS, DL, DigitSet::B)}, {+1, fixedLongDigits(3)}}));
    add("ChecksumTailCut", "ChecksumHead", fixedLongDigits(4));
    add("ChecksumCutTest", "ChecksumCutTest",
        plus(walkOf("ChecksumCutTest", 11, DS, DL, DigitSet::A), -5));
    return g;
}

} // namespace constgen

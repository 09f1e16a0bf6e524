// The walk constants of the five-cut shuffle rounds (ShuffleRounds5) and of
// the unshuffle rounds that undo them (UnshuffleRounds5).
//
// A round of the shuffle makes five cuts, each moving its head count of first
// characters to the end (reversed in cuts 2 and 4); a round of the unshuffle
// moves them back, last cut first. The pair undoes itself for every text at
// least as long as the largest count only with the values planned here, so
// both read them under one name:
//   FiveCutCount1-5  the head count of shuffle cut k, which is also its head
//                    length (so the cut keeps the length), and the tail length
//                    and head trim of unshuffle cut 6 - k; 1-9 (0 would make
//                    the cut do nothing), not all five equal;
//   FiveCutStart     the first value of both round counters, so both run the
//                    same number of rounds (0-7: the unshuffle's start is a
//                    walk digit less 2).
//
// Shapes, read for read those the two transforms read their values through (the
// number of reads of DigitsShort, DigitsLong and DigitSetB, the first and the
// last source, the joins): the shuffle's lengths from long chains, runs of
// DigitsLong whose length is a walk digit's distance from a constant, a
// reversed product, and a digit at a product plus a multiple; the unshuffle's
// from chains of 37 to 156 reads, none repeating a shuffle walk.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <optional>
#include <set>
#include <string>

namespace constgen {
namespace {

using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

// The step forms the two transforms allow: the shuffle a·x + b and x + b (a
// DigitSetB string at x + b only), the unshuffle x + x + b and a·a'·x + b as
// well. Every offset is 1 or more, so no step reads below position 1.
enum class Forms { Shuffle, Unshuffle };

bool isSetString(WalkSource src) {
    return src != DS && src != DL;
}

// The steps of a chain through `rest` (DigitsShort, DigitsLong, DigitSetB
// strings, in an order drawn from the seed), the last reading `last` (or
// wherever the order ends); forms drawn from the stream "Forms/<name>". A last
// read of DigitsLong stands at a·x + b (shuffle) or a·a'·x + b (unshuffle), far
// enough in to land on any digit.
std::vector<StepSpec> cutSteps(const std::string& name, ReadMix rest,
                               std::optional<WalkSource> last, Forms forms) {
    std::vector<StepSpec> steps = mixedSteps(name, rest, last, DigitSet::B);
    Rng rng = Rng::stream("Forms/" + name);
    static constexpr StepForm kShuffleForms[] = {StepForm::XB, StepForm::AXB};
    static constexpr StepForm kShortForms[] = {StepForm::XB, StepForm::AXB, StepForm::XXB};
    static constexpr StepForm kLongForms[] = {StepForm::XB, StepForm::AXB, StepForm::XXB,
                                              StepForm::AAXB};
    for (StepSpec& st : steps) {
        if (isSetString(st.src)) {
            continue; // x + b, b of 1-4: inside the shortest string
        }
        StepForm form = kShuffleForms[rng.below(2)];
        if (forms == Forms::Unshuffle) {
            form = st.src == DL ? kLongForms[rng.below(4)] : kShortForms[rng.below(3)];
        }
        st = step(st.src, form, {1, 9}, {1, 9});
    }
    if (steps.back().src == DL) {
        steps.back() =
            step(DL, forms == Forms::Shuffle ? StepForm::AXB : StepForm::AAXB, {1, 9}, {1, 9});
    }
    return steps;
}

// A chain that reads `first` at a fixed place, then `rest`, the last of them
// `last`.
Shape walkOver(const std::string& name, WalkSource first, ReadMix rest, WalkSource last,
               Forms forms = Forms::Shuffle) {
    return chain(first, cutSteps(name, rest, last, forms));
}

// A chain that reads `first` at a fixed place, then `rest` in an order drawn
// from the seed, ending wherever that order ends.
Shape freeWalk(const std::string& name, WalkSource first, ReadMix rest) {
    return chain(first, cutSteps(name, rest, std::nullopt, Forms::Shuffle));
}

// A run of `width` DigitsLong digits from a place `start` gives (a·v + b, or
// a·v with `multiple`, a up to 99 so that the run can start anywhere), as long
// as the distance of `lengthWalk`'s last digit from `from`.
Shape longRun(const Shape& start, bool multiple, const Shape& lengthWalk, int32_t from, int width) {
    const StepSpec at = multiple ? step(DL, StepForm::AX, {1, 99}, {0, 0})
                                 : step(DL, StepForm::AXB, {1, 9}, {1, 9});
    return runAt(DL, start, at, absolute(combine({{+1, lengthWalk}}, -from)), width);
}

// ShuffleStart (8 reads): a 4-read chain from DigitsLong and a 2-read chain
// from DigitsShort; the DigitsShort digit at the product of their last
// digits; the DigitSetB digit at a place that digit gives.
Shape shuffleStartShape() {
    const Shape fromLong = walkOver("ShuffleStart/L", DL, {1, 1, 1}, DL);
    const Shape fromShort = freeWalk("ShuffleStart/S", DS, {0, 0, 1});
    const Shape shortDigit = readAt(DS, product(fromLong, fromShort));
    return chainFrom(shortDigit, {step(digitSetB(4), StepForm::XB, {1, 1}, {1, 4})});
}

// HeadLength2 (116 reads): a 112-read chain from DigitsShort gives the run's
// place, a 3-read chain from DigitsLong its length (|d - 4|, 0-5).
Shape headLength2Shape() {
    return longRun(walkOver("HeadLength2/112", DS, {38, 36, 37}, DL), false,
                   freeWalk("HeadLength2/3", DL, {1, 0, 1}), 4, 2);
}

// HeadCount3 (1 read) at ReversedProduct (250 reads and a read-back): a
// 122-read chain from DigitsShort gives the place of a DigitSetB digit, whose
// product with the last digit of a 127-read chain from DigitsLong, written
// backwards, is the place of HeadCount3 in DigitsLong.
Shape headCount3Shape() {
    const Shape setDigit = readAt(digitSetB(7), walkOver("HeadCount3/122", DS, {42, 40, 39}, DL));
    const Shape reversedProduct =
        joinedBack({product(setDigit, walkOver("HeadCount3/127", DL, {43, 40, 43}, DL))});
    return readAt(DL, reversedProduct);
}

// HeadLength3 (27 reads): a 21-read chain from DigitsLong gives the run's
// place (a multiple of its last digit), a 5-read chain from DigitsShort its
// length (|d - 8|, 0-8).
Shape headLength3Shape() {
    return longRun(walkOver("HeadLength3/21", DL, {6, 5, 9}, DL), true,
                   walkOver("HeadLength3/5", DS, {2, 2, 0}, DL), 8, 1);
}

// HeadCount4 (56 reads): the DigitsLong digit at the product of the last
// digits of a 26-read and an 18-read chain from DigitsShort, plus 7 times the
// last digit of an 11-read chain from DigitsLong.
Shape headCount4Shape() {
    const Shape multiple = product(walkOver("HeadCount4/11", DL, {4, 3, 3}, DL), constant(7));
    const Shape both = product(walkOver("HeadCount4/26", DS, {8, 8, 9}, DL),
                               walkOver("HeadCount4/18", DS, {6, 5, 6}, DL));
    return readAt(DL, sum({multiple, both}));
}

// HeadLength4 (20 reads): a 10-read chain from a DigitSetB string gives the
// run's place, a 9-read chain from DigitsLong its length (|d - 0|, 0-9).
Shape headLength4Shape() {
    return longRun(walkOver("HeadLength4/10", digitSetB(2), {3, 3, 3}, DL), false,
                   walkOver("HeadLength4/9", DL, {3, 2, 3}, DL), 0, 1);
}

std::string checkPlan(const ValuePlan& plan) {
    std::set<int64_t> counts;
    for (int k = 1; k <= 5; ++k) {
        counts.insert(plan.value("FiveCutCount" + std::to_string(k)));
    }
    if (counts.size() == 1) {
        return "the five cuts move the same count";
    }
    return {};
}

} // namespace

WalkGroup fiveCutWalks() {
    WalkGroup g;
    g.name = "FiveCut";
    g.layer = "cipher";
    g.generatorFile = "walks/FiveCutWalks.cpp";
    g.about = "The walk constants of the five-cut shuffle rounds (ShuffleRounds5) and of the\n"
              "unshuffle rounds that undo them (UnshuffleRounds5): each cut's head count equals\n"
              "its head length and the tail length and head trim of the unshuffle cut that\n"
              "undoes it, and both start their round counters at the same value, by\n"
              "construction. src/cipher/passes/FiveCut.cpp reads them.";

    const char* const count = "the head count and head length of a shuffle cut and the tail "
                              "length and head trim of the unshuffle cut that undoes it; 0 "
                              "would make the cut do nothing";
    g.values = {
        drawn("FiveCutStart", 0, 7,
              "the first value of both round counters; the unshuffle's is a walk digit less 2"),
        drawn("FiveCutCount1", 1, 9, count),
        drawn("FiveCutCount2", 1, 9, count),
        drawn("FiveCutCount3", 1, 9, count),
        drawn("FiveCutCount4", 1, 9, count),
        drawn("FiveCutCount5", 1, 9, count),
    };
    g.check = checkPlan;

    g.walks = {
        // ShuffleRounds5.
        WalkSpec{"ShuffleStart", "FiveCutStart", shuffleStartShape()},
        WalkSpec{"ShuffleHeadCount1", "FiveCutCount1",
                 walkOver("ShuffleHeadCount1", DS, {63, 64, 62}, DL)},
        WalkSpec{"ShuffleHeadLength1", "FiveCutCount1",
                 walkOver("ShuffleHeadLength1", DS, {38, 39, 39}, DL)},
        WalkSpec{"ShuffleHeadCount2", "FiveCutCount2",
                 walkOver("ShuffleHeadCount2", DS, {64, 63, 63}, DL)},
        WalkSpec{"ShuffleHeadLength2", "FiveCutCount2", headLength2Shape()},
        WalkSpec{"ShuffleHeadCount3", "FiveCutCount3", headCount3Shape()},
        WalkSpec{"ShuffleHeadLength3", "FiveCutCount3", headLength3Shape()},
        WalkSpec{"ShuffleHeadCount4", "FiveCutCount4", headCount4Shape()},
        WalkSpec{"ShuffleHeadLength4", "FiveCutCount4", headLength4Shape()},
        WalkSpec{"ShuffleHeadCount5", "FiveCutCount5",
                 walkOver("ShuffleHeadCount5", DS, {19, 22, 20}, DL)},
        WalkSpec{"ShuffleHeadLength5", "FiveCutCount5",
                 walkOver("ShuffleHeadLength5", digitSetB(6), {3, 4, 3}, DL)},
        // UnshuffleRounds5: cut k undoes shuffle cut 6 - k.
        WalkSpec{"UnshuffleStart", "FiveCutStart",
                 combine({{+1, walkOver("UnshuffleStart", digitSetB(0), {12, 12, 12}, digitSetB(9),
                                        Forms::Unshuffle)}},
                         -2)},
        WalkSpec{"UnshuffleTailLength1", "FiveCutCount5",
                 walkOver("UnshuffleTailLength1", DL, {48, 48, 46}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleHeadTrim1", "FiveCutCount5",
                 walkOver("UnshuffleHeadTrim1", DS, {51, 48, 48}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleTailLength2", "FiveCutCount4",
                 walkOver("UnshuffleTailLength2", DS, {51, 48, 49}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleHeadTrim2", "FiveCutCount4",
                 walkOver("UnshuffleHeadTrim2", DS, {49, 49, 49}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleTailLength3", "FiveCutCount3",
                 walkOver("UnshuffleTailLength3", DL, {53, 49, 49}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleHeadTrim3", "FiveCutCount3",
                 walkOver("UnshuffleHeadTrim3", DL, {54, 50, 48}, DL, Forms::Unshuffle)},
        WalkSpec{
            "UnshuffleTailLength4", "FiveCutCount2",
            walkOver("UnshuffleTailLength4", digitSetB(5), {54, 51, 50}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleHeadTrim4", "FiveCutCount2",
                 walkOver("UnshuffleHeadTrim4", DS, {46, 47, 47}, DL, Forms::Unshuffle)},
        WalkSpec{
            "UnshuffleTailLength5", "FiveCutCount1",
            walkOver("UnshuffleTailLength5", digitSetB(8), {51, 52, 51}, DL, Forms::Unshuffle)},
        WalkSpec{"UnshuffleHeadTrim5", "FiveCutCount1",
                 walkOver("UnshuffleHeadTrim5", DS, {51, 50, 50}, DL, Forms::Unshuffle)},
    };
    return g;
}

} // namespace constgen

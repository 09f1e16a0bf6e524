// The walk constants of the five-stream split (SplitFiveStreams, with the
// stream digit shift of streams 1, 3 and 5) and of its merge
// (MergeFiveStreams, with the inverse shift of pieces 1, 3 and 5).
//
// The deal counter starts at 0 and gains the step s at every position from 1
// on; the triggers are s, 2s, 3s, 4s and 5s (the fifth sets the counter back
// to 0), each taking one character: position p goes to stream
// ((p - 1) Mod 5) + 1. K1..K3 are differences of two digits and K5 a sum of
// three, so s is 1-3.
//
// The merge divides by 5 (D = D2 = 5), so the case values are 0-3 (case E is
// the fixed 4), every lengthened piece gains 1 and pieces 2-4 start right
// behind the piece before them. The gather counter gains s' (1-2: G4 = 4s' is
// an absolute difference, at most 9) and sends G1..G4 to pieces 1-4, anything
// else to piece 5 and back to G0 = 0; every index steps by 1 and every run
// takes one character. With these values every gather round appends exactly
// one character, so the gather ends after N rounds.
//
// The short-text limit t = 4 refuses a text of fewer than 5 (t + 1) = 25
// characters.
// The text that legitimately reaches the merge is never that short: it holds
// DerivedKey (at least 12 digits), the six integrity digits, the formatted
// group (5) and at least two characters of packed plain text (10 digits),
// so q >= 6. w = 1: a refusal counts one wrong key code, as every counted
// wrong key does, so that the count tells failed attempts and nothing else.
//
// The stream shift must be one-to-one on the digits with one-digit results;
// the three streams take +1 modulo 10 (below the threshold 9 a digit gains 1,
// 9 becomes 0); the inverse gives the fixed digit back as R, the digit that
// the shift sends to it (worked out from the shift's values, here 9), and
// takes 1 from any other. Both read every position from 1, one character at
// a time: the split and the merge read the character at a position as a
// number, which is the digit itself only for a run of one (L = M = 1, which
// the plan's check holds to).

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>
#include <string>
#include <vector>

namespace constgen {
namespace {

using korimaru::WalkSource;

Shape digitOf(const std::string& name, int reads) {
    return walkOf(name, reads, reads % 2 == 0 ? DS : DL, DL);
}

// A walk digit less a constant drawn so that `value` stays reachable.
Shape lessConst(const std::string& name, int reads, int value) {
    Rng rng = Rng::stream("Const/" + name);
    const int c = static_cast<int>(rng.range(std::max(0, -value), std::min(9, 9 - value)));
    return combine({{+1, digitOf(name, reads)}}, -c);
}

// |a walk digit less a constant|, the constant drawn so that `value` (>= 0)
// stays reachable.
Shape absLessConst(const std::string& name, int reads, int value) {
    Rng rng = Rng::stream("Const/" + name);
    int c = 0;
    do {
        c = static_cast<int>(rng.range(0, 9));
    } while (c + value > 9 && c - value < 0);
    return absolute(combine({{+1, digitOf(name, reads)}}, -c));
}

Shape differenceOf(const std::string& name, int reads) {
    return difference(digitOf(name + "/a", reads), digitOf(name + "/b", reads + 1));
}

Shape signedDigits(const std::string& name, const std::vector<int>& signs, int reads) {
    std::vector<Term> terms;
    for (size_t i = 0; i < signs.size(); ++i) {
        terms.push_back(
            {signs[i], digitOf(name + "/" + std::to_string(i + 1), reads + static_cast<int>(i))});
    }
    return combine(std::move(terms));
}

// The stream shift's values: below the threshold a digit gains the step,
// anything else becomes the fixed digit.
constexpr int kShiftThreshold = 9;
constexpr int kShiftStep = 1;
constexpr int kShiftFixed = 0;

int64_t shifted(int64_t d, int64_t threshold, int64_t step, int64_t fixed) {
    return threshold > d ? d + step : fixed;
}

// The digit that the shift sends to the fixed digit (-1 when none does).
int restoreDigit(int threshold, int step, int fixed) {
    for (int d = 0; d <= 9; ++d) {
        if (shifted(d, threshold, step, fixed) == fixed) {
            return d;
        }
    }
    return -1;
}

std::string checkPlan(const ValuePlan& plan) {
    auto v = [&](const std::string& name) { return plan.value(name); };
    if (v("StreamShiftRun") != 1) {
        return "the stream shift reads more than one character as its digit";
    }
    const int64_t threshold = v("StreamShiftThreshold");
    const int64_t step = v("StreamShiftStep");
    const int64_t fixed = v("StreamShiftFixed");
    const int64_t restore = v("StreamShiftRestore");
    bool seen[10] = {};
    for (int64_t d = 0; d <= 9; ++d) {
        const int64_t out = shifted(d, threshold, step, fixed);
        if (out < 0 || out > 9 || seen[out]) {
            return "the stream shift is not one-to-one on the digits";
        }
        seen[out] = true;
        // The merge's inverse: the fixed digit gives R back, any other loses
        // the step.
        if ((out == fixed ? restore : out - step) != d) {
            return "the stream unshift does not give every digit back";
        }
    }
    return {};
}

} // namespace

WalkGroup fiveStreamWalks() {
    WalkGroup g;
    g.name = "FiveStream";
    g.layer = "cipher";
    g.generatorFile = "walks/FiveStreamWalks.cpp";
    g.about = "The walk constants of the five-stream split and merge and of the stream digit "
              "shift.\nsrc/cipher/encode/FiveStreamSplit.cpp and "
              "src/cipher/decode/FiveStreamMerge.cpp read them.";

    Rng rng = Rng::stream("Plan/FiveStream");
    const int dealStep = static_cast<int>(rng.range(1, 3));
    const int gatherStep = static_cast<int>(rng.range(1, 2));

    g.values = {
        fixedValue("FiveStreamDealStart", 1, "p0 = 1: every position is dealt"),
        fixedValue("FiveStreamDealCounter", 0, "c0 = 0: the first position goes to stream 1"),
        fixedValue("FiveStreamDealStep", dealStep, "drawn 1-3: K3 = 3s is a difference of digits"),
        fixedValue("FiveStreamRun", 1, "L1..L5 = M1..M5 = 1: one character a round"),
        fixedValue("FiveStreamCount", 5, "D = D2 = 5: the streams the deal fills"),
        fixedValue("FiveStreamShortLimit", 4, "t: a merged text of fewer than 25 is refused"),
        fixedValue("FiveStreamWrongStep", 1, "w = 1: one wrong key code a refusal"),
        fixedValue("FiveStreamExtra", 1, "e = 1: a lengthened piece holds one more"),
        fixedValue("FiveStreamPieceOffset", 1, "o = 1: a piece starts behind the one before"),
        fixedValue("FiveStreamGatherStep", gatherStep, "drawn 1-2: G4 = 4s' is at most 9"),
        fixedValue("FiveStreamGatherReset", 0, "G0 = 0: the gather starts over at piece 1"),
        fixedValue("FiveStreamIndexStep", 1, "F1..F5 = 1: every character of a piece is read"),
        fixedValue("StreamShiftStart", 1, "k0 = j0 = 1: every position is shifted"),
        fixedValue("StreamShiftRun", 1, "L = M = 1: only the character itself counts"),
        fixedValue("StreamShiftThreshold", kShiftThreshold, "H = 9: 0-8 gain the step"),
        fixedValue("StreamShiftStep", kShiftStep, "s = s' = 1: the shift is +1 modulo 10"),
        fixedValue("StreamShiftFixed", kShiftFixed, "c = c' = 0: what 9 becomes"),
        fixedValue("StreamShiftRestore", restoreDigit(kShiftThreshold, kShiftStep, kShiftFixed),
                   "R: the digit the shift sends to c"),
    };
    g.check = checkPlan;
    for (int k = 1; k <= 5; ++k) {
        g.values.push_back(fixedValue(nth("FiveStreamTrigger", k), k * dealStep, "K = k * s"));
    }
    for (int k = 1; k <= 4; ++k) {
        g.values.push_back(fixedValue(nth("FiveStreamCase", k), k - 1, "cases A-D: r = 0-3"));
        g.values.push_back(
            fixedValue(nth("FiveStreamGatherTrigger", k), k * gatherStep, "G = k * s'"));
    }

    int reads = 12;
    const auto add = [&](const std::string& walk, const std::string& value, Shape shape) {
        g.walks.push_back(WalkSpec{walk, value, std::move(shape)});
        ++reads;
    };

    // The deal.
    add("FiveDealStart", "FiveStreamDealStart", differenceOf("FiveDealStart", reads));
    add("FiveDealCounter", "FiveStreamDealCounter", differenceOf("FiveDealCounter", reads));
    add("FiveDealStep", "FiveStreamDealStep", digitOf("FiveDealStep", reads));
    for (int k = 1; k <= 3; ++k) {
        add(nth("FiveDealTrigger", k), nth("FiveStreamTrigger", k),
            differenceOf(nth("FiveDealTrigger", k), reads));
    }
    add("FiveDealTrigger4", "FiveStreamTrigger4",
        signedDigits("FiveDealTrigger4", {+1, +1}, reads));
    add("FiveDealTrigger5", "FiveStreamTrigger5",
        signedDigits("FiveDealTrigger5", {+1, +1, +1}, reads));
    for (int k = 1; k <= 5; ++k) {
        add(nth("FiveDealRun", k), "FiveStreamRun", digitOf(nth("FiveDealRun", k), reads));
    }

    // The merge's cut.
    add("FiveMergeDivisor", "FiveStreamCount",
        signedDigits("FiveMergeDivisor", {+1, +1, -1, +1, +1}, reads));
    add("FiveMergeShortLimit", "FiveStreamShortLimit", lessConst("FiveMergeShortLimit", reads, 4));
    add("FiveMergeWrongStep", "FiveStreamWrongStep", absLessConst("FiveMergeWrongStep", reads, 1));
    add("FiveMergeRemainderDivisor", "FiveStreamCount",
        signedDigits("FiveMergeRemainderDivisor", {+1, -1, +1, +1, -1, +1, -1}, reads));
    for (int k = 1; k <= 4; ++k) {
        const std::string name = nth("FiveMergeCase", k);
        add(name, nth("FiveStreamCase", k),
            k % 2 == 0 ? absLessConst(name, reads, k - 1) : lessConst(name, reads, k - 1));
    }
    for (int k = 1; k <= 4; ++k) {
        const std::string name = nth("FiveMergeExtra", k);
        add(name, "FiveStreamExtra",
            k % 2 == 0 ? absLessConst(name, reads, 1) : lessConst(name, reads, 1));
    }
    for (int k = 2; k <= 4; ++k) {
        const std::string name = nth("FiveMergeOffset", k);
        add(name, "FiveStreamPieceOffset",
            k % 2 == 0 ? lessConst(name, reads, 1) : absLessConst(name, reads, 1));
    }

    // The gather.
    add("FiveGatherStep", "FiveStreamGatherStep", digitOf("FiveGatherStep", reads));
    for (int k = 1; k <= 4; ++k) {
        add(nth("FiveGatherTrigger", k), nth("FiveStreamGatherTrigger", k),
            absLessConst(nth("FiveGatherTrigger", k), reads, k * gatherStep));
    }
    add("FiveGatherReset", "FiveStreamGatherReset", lessConst("FiveGatherReset", reads, 0));
    for (int k = 1; k <= 5; ++k) {
        add(nth("FiveGatherIndexStep", k), "FiveStreamIndexStep",
            lessConst(nth("FiveGatherIndexStep", k), reads, 1));
        add(nth("FiveGatherRun", k), "FiveStreamRun",
            absLessConst(nth("FiveGatherRun", k), reads, 1));
    }

    // The stream digit shift, one set of walks for each of streams 1, 3, 5.
    for (const int i : {1, 3, 5}) {
        const Shape start = differenceOf(nth("StreamShiftStartEnc", i), reads);
        add(nth("StreamShiftStartEnc", i), "StreamShiftStart", i == 3 ? absolute(start) : start);
        add(nth("StreamShiftRunEnc", i), "StreamShiftRun",
            digitOf(nth("StreamShiftRunEnc", i), reads));
        add(nth("StreamShiftThreshold", i), "StreamShiftThreshold",
            digitOf(nth("StreamShiftThreshold", i), reads));
        add(nth("StreamShiftStepEnc", i), "StreamShiftStep",
            digitOf(nth("StreamShiftStepEnc", i), reads));
        add(nth("StreamShiftFixedEnc", i), "StreamShiftFixed",
            digitOf(nth("StreamShiftFixedEnc", i), reads));

        add(nth("StreamShiftStartDec", i), "StreamShiftStart",
            absLessConst(nth("StreamShiftStartDec", i), reads, 1));
        add(nth("StreamShiftRunDec", i), "StreamShiftRun",
            absLessConst(nth("StreamShiftRunDec", i), reads, 1));
        add(nth("StreamShiftFixedDec", i), "StreamShiftFixed",
            digitOf(nth("StreamShiftFixedDec", i), reads));
        add(nth("StreamShiftRestore", i), "StreamShiftRestore",
            signedDigits(nth("StreamShiftRestore", i), std::vector<int>(i == 5 ? 9 : 4, +1),
                         reads));
        add(nth("StreamShiftStepDec", i), "StreamShiftStep",
            absLessConst(nth("StreamShiftStepDec", i), reads, 1));
    }
    return g;
}

} // namespace constgen

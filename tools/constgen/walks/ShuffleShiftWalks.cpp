// The walk constants of the shuffle-and-shift rounds and their undo.
//
// Outer rounds: the encrypt bound adds two walk digits to RoundBias +
// KeyOffset + NumberByteA and starts at k0 (a difference); the decrypt bound
// adds three and starts at a digit less a constant; both run as many rounds
// (BO - m0 = BO' - m0'). Inner rounds start at j0 = g0 on both sides (they
// measure the same length). Every cut keeps all characters (hc = tc), and the
// undo's move for cut c uses hc for both digits.
//
// The digit shift must be one-to-one on the digits with one-digit results:
// below the threshold 9 a digit gains 1, and 9 becomes 0 (the shift is +1
// modulo 10); the undo maps 0 back to 9 (R) and takes 1 from every other.
// Both loops read from position 1 a slice of at least one character, of
// which only the first counts.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>
#include <string>

namespace constgen {
namespace {

using korimaru::WalkSource;

Shape digitOf(const std::string& name, int reads) {
    return walkOf(name, reads, reads % 2 == 0 ? DS : DL, DL);
}

} // namespace

WalkGroup shuffleShiftWalks() {
    WalkGroup g;
    g.name = "ShuffleShift";
    g.layer = "cipher";
    g.generatorFile = "walks/ShuffleShiftWalks.cpp";
    g.about = "The walk constants of the shuffle-and-shift rounds and of their undo.\n"
              "src/cipher/encode/ShuffleShift.cpp and src/cipher/decode/UnshuffleShift.cpp read "
              "them.";

    Rng rng = Rng::stream("Plan/ShuffleShift");
    const int termEnc = static_cast<int>(rng.range(2, 12));
    const int startEnc = static_cast<int>(rng.range(-3, 3));
    // The decrypt start (a digit less a constant) must stay within -9..9.
    int termDec = 0;
    do {
        termDec = static_cast<int>(rng.range(3, 15));
    } while (termDec - termEnc + startEnc < -5 || termDec - termEnc + startEnc > 5);
    const int startDec = termDec - termEnc + startEnc;
    const int decConst = static_cast<int>(rng.range(std::max(0, -startDec), 9 - startDec));
    const int innerStart = static_cast<int>(rng.range(0, 5));
    const int innerConst = static_cast<int>(rng.range(0, 9 - innerStart));
    const int sliceConst = static_cast<int>(rng.range(0, 5));

    g.values = {
        fixedValue("ShufOuterTermEnc", termEnc, "drawn 2-12: two walk digits"),
        fixedValue("ShufOuterStartEnc", startEnc, "drawn -3..3"),
        fixedValue("ShufOuterTermDec", termDec, "drawn 3-15: three walk digits"),
        fixedValue("ShufOuterStartDec", startDec, "as many outer rounds as the encrypt side"),
        fixedValue("ShufInnerStart", innerStart, "drawn 0-5: j0 = g0"),
        fixedValue("ShufStart", 1, "every position is read"),
        drawn("ShufSlice", 1, 9, "n >= 1: only the first character counts"),
        drawn("UnshufSlice", 1, 4, "M >= 1: only the first character counts"),
        fixedValue("ShufThreshold", 9, "0-8 gain the step, 9 becomes the fixed digit"),
        fixedValue("ShufStep", 1, "s = s' = 1: the shift is +1 modulo 10"),
        fixedValue("ShufFixed", 0, "c = c' = 0: what 9 becomes"),
        fixedValue("ShufRestore", 9, "R: the digit the shift sends to 0"),
    };
    for (int c = 1; c <= 3; ++c) {
        g.values.push_back(drawn(nth("ShufCut", c), 1, 9, "hc = tc = ac = bc"));
    }

    const auto sumOf = [](const std::string& name, int count, int reads) {
        std::vector<Term> terms;
        for (int i = 1; i <= count; ++i) {
            terms.push_back({+1, digitOf(name + "/" + std::to_string(i), reads + i)});
        }
        return combine(std::move(terms));
    };
    g.walks.push_back(walkFor("ShufOuterTermEnc", sumOf("ShufOuterTermEnc", 2, 30)));
    g.walks.push_back(walkFor("ShufOuterStartEnc", difference(digitOf("ShufOuterStartEnc/a", 31),
                                                              digitOf("ShufOuterStartEnc/b", 28))));
    g.walks.push_back(walkFor("ShufOuterTermDec", sumOf("ShufOuterTermDec", 3, 33)));
    g.walks.push_back(
        walkFor("ShufOuterStartDec", combine({{+1, digitOf("ShufOuterStartDec", 37)}}, -decConst)));
    g.walks.push_back(WalkSpec{
        "ShufInnerStartEnc", "ShufInnerStart",
        difference(digitOf("ShufInnerStartEnc/a", 26), digitOf("ShufInnerStartEnc/b", 25))});
    g.walks.push_back(
        WalkSpec{"ShufInnerStartDec", "ShufInnerStart",
                 absolute(combine({{+1, digitOf("ShufInnerStartDec", 36)}}, -innerConst))});
    g.walks.push_back(WalkSpec{
        "ShufStartEnc", "ShufStart",
        absolute(difference(digitOf("ShufStartEnc/a", 22), digitOf("ShufStartEnc/b", 23)))});
    g.walks.push_back(WalkSpec{
        "ShufStartDec", "ShufStart",
        absolute(difference(digitOf("ShufStartDec/a", 24), digitOf("ShufStartDec/b", 27)))});
    g.walks.push_back(walkFor("ShufSlice", digitOf("ShufSlice", 29)));
    g.walks.push_back(
        walkFor("UnshufSlice", absolute(combine({{+1, digitOf("UnshufSlice", 32)}}, -sliceConst))));
    g.walks.push_back(walkFor("ShufThreshold", digitOf("ShufThreshold", 34)));
    g.walks.push_back(WalkSpec{"ShufStepEnc", "ShufStep", digitOf("ShufStepEnc", 35)});
    g.walks.push_back(
        WalkSpec{"ShufStepDec", "ShufStep",
                 absolute(difference(digitOf("ShufStepDec/a", 38), digitOf("ShufStepDec/b", 39)))});
    g.walks.push_back(WalkSpec{"ShufFixedEnc", "ShufFixed", digitOf("ShufFixedEnc", 40)});
    g.walks.push_back(WalkSpec{"ShufFixedDec", "ShufFixed", digitOf("ShufFixedDec", 41)});
    g.walks.push_back(walkFor("ShufRestore", sumOf("ShufRestore", 4, 20)));
    for (int c = 1; c <= 3; ++c) {
        g.walks.push_back(WalkSpec{nth("ShufHeadEnc", c), nth("ShufCut", c),
                                   digitOf(nth("ShufHeadEnc", c), 42 + c)});
        g.walks.push_back(WalkSpec{nth("ShufTailEnc", c), nth("ShufCut", c),
                                   digitOf(nth("ShufTailEnc", c), 46 + c)});
        g.walks.push_back(WalkSpec{nth("UnshufTailDec", c), nth("ShufCut", c),
                                   digitOf(nth("UnshufTailDec", c), 50 + c)});
        g.walks.push_back(WalkSpec{nth("UnshufCutDec", c), nth("ShufCut", c),
                                   digitOf(nth("UnshufCutDec", c), 54 + c)});
    }
    return g;
}

} // namespace constgen

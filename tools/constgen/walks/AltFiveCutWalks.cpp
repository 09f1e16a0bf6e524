// The walk constants of the five-cut rounds that the encrypt core runs while
// DigitsLongAlt stands in for DigitsLong, and of WalkTransposeRounds1, which
// undoes them on the decrypt side reading the ordinary DigitsLong.
//
// Encrypt: FiveCutTerm E and the first round k0 are differences of two walk
// digits; each cut c takes a head of hc characters and a tail of Len - tc with
// hc = tc, so no character is lost. Those walks are read inside the stretch,
// so they are solved to give one value with either long string.
//
// Decrypt: its bound lacks E and adds a byte of 0, so its start is k0 - E
// (taken without an absolute value); its move m undoes encrypt cut 6 - m, so
// both of its digits are h(6 - m).
//
// E is drawn 1-4: the ten-case substitution that follows counts its slice from
// it and needs at least one character. Every head is 1-9: the text here is the
// digit text after the leading-digit field, far longer than nine.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::WalkSource;

// A walk digit read inside the AltTableStretch: a fixed first read of
// DigitsLong (where the two long strings agree), then reads of DigitsShort and
// DigitSetA only, the last of DigitsShort, so it gives one value with either
// long string and can land on any digit.
Shape stretchDigit(const std::string& name, int reads) {
    const int steps = reads - 1;
    return chain(DL, mixedSteps(name, ReadMix{steps / 2, 0, steps - steps / 2}, DS));
}

} // namespace

WalkGroup altFiveCutWalks() {
    WalkGroup g;
    g.name = "AltFiveCut";
    g.layer = "transforms";
    g.generatorFile = "walks/AltFiveCutWalks.cpp";
    g.about = "The five-cut rounds of the encrypt core's alternate-digit stretch and\n"
              "WalkTransposeRounds1, which undoes them. src/cipher/encode/AltFiveCut.cpp and\n"
              "src/transforms/rounds/WalkTransposeRounds1.cpp read them.";

    Rng rng = Rng::stream("Plan/AltFiveCut");
    const int term = static_cast<int>(rng.range(1, 4));
    const int start = static_cast<int>(rng.range(-3, 3));
    const int undoStart = start - term;
    // The decrypt start is a digit less a constant: the digit undoStart + c lies in 0..9.
    const int undoConst = static_cast<int>(rng.range(std::max(0, -undoStart), 9 - undoStart));

    g.values = {
        fixedValue("AltCutTerm", term, "drawn 1-4: a bound term, and the next stage's slice"),
        fixedValue("AltCutStart", start, "drawn -3..3: the encrypt rounds' first value k0"),
        fixedValue("Rounds1Start", undoStart,
                   "k0 - FiveCutTerm: the undo bound lacks the term, so as many rounds run"),
    };
    for (int c = 1; c <= 5; ++c) {
        g.values.push_back(drawn(nth("AltCutHead", c), 1, 9,
                                 "hc = tc = the undo move's two digits: the cut keeps every "
                                 "character"));
    }

    const SolveOptions bothTables{.sameWithAlt = true};
    g.walks.push_back(WalkSpec{
        "AltCutTermEnc", "AltCutTerm",
        difference(stretchDigit("AltCutTermEnc/a", 32), stretchDigit("AltCutTermEnc/b", 29)),
        bothTables});
    g.walks.push_back(WalkSpec{
        "AltCutStartEnc", "AltCutStart",
        difference(stretchDigit("AltCutStartEnc/a", 33), stretchDigit("AltCutStartEnc/b", 27)),
        bothTables});
    for (int c = 1; c <= 5; ++c) {
        g.walks.push_back(WalkSpec{nth("AltCutHeadEnc", c), nth("AltCutHead", c),
                                   stretchDigit(nth("AltCutHeadEnc", c), 25 + c), bothTables});
        g.walks.push_back(WalkSpec{nth("AltCutTailEnc", c), nth("AltCutHead", c),
                                   stretchDigit(nth("AltCutTailEnc", c), 31 + c), bothTables});
    }

    // WalkTransposeRounds1: the start walk ends on a DigitSetA string; each
    // move's tail r and head cut d end on DigitsLong, from the first sources
    // its table gives.
    g.walks.push_back(WalkSpec{
        "Rounds1Start", "Rounds1Start",
        combine({{+1, walkOf("Rounds1Start", 64, DL, setString(DigitSet::A, 3))}}, -undoConst)});
    const WalkSource tailFirst[5] = {DL, DL, DS, setString(DigitSet::A, 4), DS};
    const WalkSource cutFirst[5] = {DS, setString(DigitSet::A, 7), DS, DS, DS};
    const int tailReads[5] = {99, 98, 99, 98, 96};
    const int cutReads[5] = {97, 98, 96, 99, 97};
    for (int m = 1; m <= 5; ++m) {
        const std::string value = nth("AltCutHead", 6 - m);
        g.walks.push_back(
            WalkSpec{nth("Rounds1Tail", m), value,
                     walkOf(nth("Rounds1Tail", m), tailReads[m - 1], tailFirst[m - 1], DL)});
        g.walks.push_back(
            WalkSpec{nth("Rounds1Cut", m), value,
                     walkOf(nth("Rounds1Cut", m), cutReads[m - 1], cutFirst[m - 1], DL)});
    }
    return g;
}

} // namespace constgen

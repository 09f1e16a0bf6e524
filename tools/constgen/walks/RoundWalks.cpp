// The walk constants of the key-code setup's two round transpositions:
// ShuffleRounds2 (a rotation cut and a reverse-move cut per round) and
// WalkTransposeArgs5 (four head moves per round).
//
// In every cut the number of characters taken equals the number dropped, so
// each round rearranges the text and keeps its length and its characters
// (a larger take would double characters every round, a smaller one lose
// them): RotateTake = RotateDrop, ReverseTake = ReverseDrop; in
// WalkTransposeArgs5 T1 = H1, T2 = H2, T3 = 1 + e1 = 3 = H3 (e1 = 2) and
// T4 = H4. Every count is 1-9, far below the length of any text the setup
// passes (a hundred characters and more). ShuffleRounds2's bound adds
// (P1 + P2) x (P3 x P4); P3 is 0, so the rounds are the text's length plus the
// byte plus a small offset, less the start.
//
// Shapes (over DigitSetA). ShuffleRounds2: the bound offset is a walk digit
// less a constant; P1-P4 and S1-S3 walk digits, the start S1 - S2 + S3; the
// rotate drop four walk digits, the rotate take a walk digit less two walk
// digits and a one-digit run of DigitsLong (its length |a walk digit less a
// constant|); the reverse drop three walk digits, the reverse take
// d - (d - d + run). WalkTransposeArgs5: the walks and combinations of its
// table, with their read counts and first strings.

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::StepForm;
using korimaru::WalkSource;

const WalkSource SetA = digitSetA(0);

Shape w(const std::string& name, int reads, WalkSource first) {
    return walkOf(name, reads, first, DL);
}

Shape takeRun(const std::string& name) {
    return runAt(DL, w(name + "/start", 12, DS), step(DL, StepForm::AXB, {1, 9}, {1, 9}),
                 absolute(difference(w(name + "/length", 10, SetA), constant(4))), 1);
}

} // namespace

WalkGroup shuffleRounds2Walks() {
    WalkGroup g;
    g.name = "ShuffleRounds2";
    g.layer = "transforms";
    g.generatorFile = "walks/RoundWalks.cpp";
    g.about = "The walk constants of ShuffleRounds2: its round bound and start and its two cuts.\n"
              "src/transforms/rounds/ShuffleRounds2.cpp reads them.";
    g.values = {
        drawn("Shuffle2BoundOffset", -3, 3,
              "a walk digit less a constant: a few rounds more or less"),
        drawn("Shuffle2P1", 0, 9, "a walk digit"),
        drawn("Shuffle2P2", 0, 9, "a walk digit"),
        fixedValue("Shuffle2P3", 0, "(P1 + P2) x (P3 x P4) adds no rounds: they follow the length"),
        drawn("Shuffle2P4", 0, 9, "a walk digit"),
        drawn("Shuffle2Start", 1, 6, "S1 - S2 + S3: the first round's number"),
        drawn("Shuffle2RotateCount", 2, 9, "the rotation cut drops and takes this many characters"),
        drawn("Shuffle2ReverseCount", 2, 9,
              "the reverse-move cut drops and takes this many characters"),
    };
    g.walks = {
        walkFor("Shuffle2BoundOffset", combine({{+1, w("Shuffle2BoundOffset", 30, DL)}}, -4)),
        walkFor("Shuffle2P1", w("Shuffle2P1", 20, DS)),
        walkFor("Shuffle2P2", w("Shuffle2P2", 20, SetA)),
        walkFor("Shuffle2P3", w("Shuffle2P3", 20, DL)),
        walkFor("Shuffle2P4", w("Shuffle2P4", 20, DS)),
        walkFor("Shuffle2Start", combine({{+1, w("Shuffle2Start/S1", 25, DS)},
                                          {-1, w("Shuffle2Start/S2", 25, SetA)},
                                          {+1, w("Shuffle2Start/S3", 25, DL)}})),
        WalkSpec{"Shuffle2RotateDrop", "Shuffle2RotateCount",
                 sumOfWalks("Shuffle2RotateDrop", 4, 20, DL)},
        WalkSpec{"Shuffle2RotateTake", "Shuffle2RotateCount",
                 combine({{+1, w("Shuffle2RotateTake/a", 20, DS)},
                          {-1, w("Shuffle2RotateTake/b", 20, SetA)},
                          {-1, w("Shuffle2RotateTake/c", 20, DL)},
                          {-1, takeRun("Shuffle2RotateTake/run")}})},
        WalkSpec{"Shuffle2ReverseDrop", "Shuffle2ReverseCount",
                 sumOfWalks("Shuffle2ReverseDrop", 3, 20, DS)},
        WalkSpec{"Shuffle2ReverseTake", "Shuffle2ReverseCount",
                 combine({{+1, w("Shuffle2ReverseTake/a", 20, SetA)},
                          {-1, w("Shuffle2ReverseTake/b", 20, DL)},
                          {+1, w("Shuffle2ReverseTake/c", 20, DS)},
                          {-1, takeRun("Shuffle2ReverseTake/run")}})},
    };
    return g;
}

WalkGroup walkTransposeArgs5Walks() {
    WalkGroup g;
    g.name = "WalkTransposeArgs5";
    g.layer = "transforms";
    g.generatorFile = "walks/RoundWalks.cpp";
    g.about = "The walk constants of WalkTransposeArgs5: the first round's number and the skip\n"
              "and head counts of its four moves.\n"
              "src/transforms/rounds/WalkTransposeArgs5.cpp reads them.";
    g.values = {
        drawn("Args5Start", -3, 3, "s1 - (s2 + s3 + s4 + s5): the first round's number"),
        drawn("Args5Move1", 1, 9, "move 1 skips and moves back this many (T1 = H1)"),
        drawn("Args5Move2", 1, 9, "move 2 skips and moves this many (T2 = H2)"),
        fixedValue("Args5Move3Walk", 2, "T3 = 1 + e1 = 3 = H3: move 3 keeps the length"),
        drawn("Args5Move4", 1, 9, "move 4 skips and moves this many (T4 = H4)"),
    };
    g.walks = {
        walkFor("Args5Start", combine({{+1, w("Args5Start/s1", 64, SetA)},
                                       {-1, w("Args5Start/s2", 20, DS)},
                                       {-1, w("Args5Start/s3", 20, SetA)},
                                       {-1, w("Args5Start/s4", 20, DL)},
                                       {-1, w("Args5Start/s5", 9, DS)}})),
        WalkSpec{"Args5Skip1", "Args5Move1",
                 sum({w("Args5Skip1/a1", 36, DS), w("Args5Skip1/a2", 61, DS),
                      w("Args5Skip1/a3", 36, DL)})},
        WalkSpec{"Args5Head1", "Args5Move1",
                 sum({w("Args5Head1/b1", 36, SetA), w("Args5Head1/b2", 37, DS),
                      w("Args5Head1/b3", 38, DS)})},
        WalkSpec{"Args5Skip2", "Args5Move2",
                 firstLessRest({w("Args5Skip2/c1", 60, DS), w("Args5Skip2/c2", 38, SetA),
                                w("Args5Skip2/c3", 37, DL)})},
        WalkSpec{"Args5Head2", "Args5Move2",
                 firstLessRest({w("Args5Head2/d1", 39, SetA), w("Args5Head2/d2", 37, DS),
                                w("Args5Head2/d3", 38, SetA), w("Args5Head2/d4", 38, SetA)})},
        WalkSpec{"Args5Skip3", "Args5Move3Walk", walkOf("Args5Skip3/e1", 159, DS, SetA)},
        WalkSpec{"Args5Skip4", "Args5Move4",
                 sum({w("Args5Skip4/f1", 17, SetA), w("Args5Skip4/f2", 60, DS),
                      w("Args5Skip4/f3", 17, DS)})},
        WalkSpec{"Args5Head4", "Args5Move4",
                 firstLessRest({w("Args5Head4/g1", 16, DL), w("Args5Head4/g2", 17, SetA),
                                w("Args5Head4/g3", 17, SetA), w("Args5Head4/g4", 17, SetA),
                                w("Args5Head4/g5", 17, SetA)})},
    };
    return g;
}

WalkGroup walkSelectorWalks() {
    WalkGroup g;
    g.name = "WalkSelectors";
    g.layer = "transforms";
    g.generatorFile = "walks/RoundWalks.cpp";
    g.about = "The walk constants at the bottom of the key-code setup's four walk selectors: the\n"
              "divisor of WalkLengthMod, the head count and tail skip of WalkInsertMarker and\n"
              "the pick counts of WalkPickFromEnd and WalkPickFromEndAbs.\n"
              "src/transforms/selectors/WalkSelectors.cpp reads them.";
    Rng rng = Rng::stream("Plan/WalkSelectors");
    const int pick = static_cast<int>(rng.range(1, 4));
    const int pickOffset = static_cast<int>(rng.range(0, 9 - pick));
    const int pickAbs = static_cast<int>(rng.range(1, 4));
    const int pickAbsOffset = static_cast<int>(rng.range(0, 9));
    g.values = {
        drawn("LengthModDivisor", 5, 9,
              "a divisor 1-9; from 5 up the setup's ladders have five remainders to choose from"),
        drawn("InsertMarkerCount", 3, 20,
              "head count = tail skip: KeyFive goes in and nothing is lost or doubled"),
        fixedValue("PickFromEndCount", pick,
                   "drawn 1-4: the pick is a character of the piece, never the blank of a count 0"),
        fixedValue("PickFromEndOffset", pickOffset, "drawn: the walk's digit less it is the count"),
        fixedValue("PickFromEndAbsCount", pickAbs, "drawn 1-4, as PickFromEndCount"),
        fixedValue("PickFromEndAbsOffset", pickAbsOffset,
                   "drawn: |the walk's digit less it| is the count"),
    };
    auto chainOf = [&](const std::string& name, int reads, WalkSource first) {
        return walkOf(name, reads, first, DL);
    };
    g.walks = {
        walkFor("LengthModDivisor", walkOf("WalkLengthMod", 252, digitSetA(3), SetA)),
        WalkSpec{"InsertMarkerHead", "InsertMarkerCount",
                 sum({chainOf("InsertMarker/1", 64, DS), chainOf("InsertMarker/2", 13, DL),
                      chainOf("InsertMarker/3", 13, DL), chainOf("InsertMarker/4", 13, DL),
                      chainOf("InsertMarker/5", 13, DL)})},
        WalkSpec{
            "InsertMarkerSkip", "InsertMarkerCount",
            sum({chainOf("InsertMarker/6", 11, digitSetA(5)), chainOf("InsertMarker/7", 13, DL),
                 chainOf("InsertMarker/8", 13, DL), chainOf("InsertMarker/9", 13, DL)})},
        WalkSpec{"PickFromEnd", "PickFromEndCount",
                 combine({{+1, walkOf("WalkPickFromEnd", 191, DS, SetA)}}, -pickOffset)},
        WalkSpec{"PickFromEndAbs", "PickFromEndAbsCount",
                 absolute(difference(walkOf("WalkPickFromEndAbs", 199, DL, SetA),
                                     constant(pickAbsOffset)))},
    };
    return g;
}

} // namespace constgen

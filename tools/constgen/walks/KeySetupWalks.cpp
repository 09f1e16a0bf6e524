// The walk constants of SetKeyCode itself: its first phase, the inline text
// passes and the parameter phase, and of KeyParams.
//
// Values that keep every key code of 5-38 characters of any characters usable
// and make the derived key decimal digits only, without losing anything of the
// key code on the way:
//   - the codes switch takes TwoDigitCodes' text; the mixing step either puts
//     the number of the text's last digits in front (MixFactor stays 0, no
//     character dropped) or replaces its first four digits by head x 10^a3 +
//     tail, which spells them again; the tail switch calls SplitTailField with
//     the length term TailFieldTerm; ChunkPass writes every four digits as
//     the five digits of prefix & chunk (factor 1, pattern "00000") and the
//     take-over switch takes that text;
//   - ShuffleBlock's moves drop and take the same counts, its cells map d to
//     d + 1 modulo 10 (threshold 9, offset 1, other 0): every round is a
//     permutation, and the rounds number SavedRoundBias + 2;
//   - the parameter phase's ladders append up to four key digits; SetupByteA
//     reads two digits (0-99) or the fallback 10-99; SetupByteB sums the ten
//     digits of its window (0-90) and its fallback never applies (z lies above
//     90); SubstTableStart joins three single digits (0-999) and its fallback
//     never applies (y is negative): every byte sum that adds them stays in
//     range (SetupByteA + SetupByteB <= 189, with NumberByteB, RoundBias and
//     KeyOffset far below 255);
//   - KeyParams: windows of at most 18 digits summed in runs of one or two,
//     each sum reduced to 0-99 (a trim bound of 2 keeps the last two digits
//     of anything longer): it never overflows and ParamByteA + ParamByteB
//     stays at most 198.
//
// Shapes: the forms of the constants' tables (DigitsLong digits and walks over
// DigitsLong, DigitsShort and DigitSetA, DigitLadder and DigitLadderB strings;
// KeyParams' walk numbers are runs of DigitSetA strings whose start and length
// are walk digits).

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>

namespace constgen {
namespace {

using korimaru::digitLadder;
using korimaru::digitLadderB;
using korimaru::digitSetA;
using korimaru::StepForm;
using korimaru::WalkSource;

// The DigitSetA string that chains can start from instead of DS or DL. It goes in as the `first`
// argument of wa; walkNumber takes its own string by index.
const WalkSource SetA = digitSetA(0);

// One DL digit with no chain in front of it, so 0-9. A value that needs a sign or more than 9
// combines several: d - d + d, the form of SetupTermStep, spans -9 to 18, which covers its drawn
// range of -8 to 5.
Shape dl() {
    return digit(DL);
}

// The chain starts in `first` but its last read is in DL, so the shape gives one digit, 0-9. A
// value that can be negative or above 9 cannot use this shape alone; it has to be a term of a
// difference, a sum or a join.
Shape wa(const std::string& name, int reads, WalkSource first = DS) {
    return walkOf(name, reads, first, DL);
}

// A difference of two walk digits.
Shape walkDifference(const std::string& name, int reads = 12) {
    // Two digits subtracted reach -9 to 9, which is why switches and tests that may be negative
    // use this form. Each side has its own chain name ("/a" and "/b") and its own starting string,
    // and `reads` applies to both chains, not to their total.
    return difference(wa(name + "/a", reads, DL), wa(name + "/b", reads, SetA));
}

// A walk number: the number a run of a DigitSetA string spells, from the
// place a walk digit gives, as long as `length` gives (the generator picks the
// string).
Shape walkNumber(const std::string& name, int string, Shape length, int width) {
    // The run is cut from string number `string`, and its start comes from a six-read chain named
    // "<name>/start". A caller that builds `length` from a chain must therefore give it another
    // name; the callers here use "<name>/length". The length shape is moved in, so it serves this
    // one walk only.
    const WalkSource src = digitSetA(string);
    return runAt(src, wa(name + "/start", 6), step(src, StepForm::X, {1, 1}, {0, 0}),
                 std::move(length), width)
        .fromAnyOf(setStrings(DigitSet::A));
}

// A walk number whose length is itself a walk number of length 1.
Shape walkNumberOfWalkNumber(const std::string& name, int string, int width) {
    // Two levels of walkNumber: the inner one, of width 1, gives the outer one its length and
    // takes its own length from a five-read chain. Adding 3 modulo 10 keeps the inner string's
    // index within 0-9 and different from the outer one: ForwardStart uses strings 2 and 5,
    // ReverseStart 6 and 9. The "/length/length" suffix keeps the innermost chain's name apart
    // from the "/start" chains of both levels.
    return walkNumber(
        name, string,
        walkNumber(name + "/length", (string + 3) % 10, wa(name + "/length/length", 5), 1), width);
}

// Numbered names count from 1: nm("LadderRowA", 1) is "LadderRowA1". The value and its walk are
// both named through this function, and the two names must agree.
std::string nm(const std::string& base, int k) {
    return base + std::to_string(k);
}

} // namespace

// Builds the group in three parts that must stay in step: the planned values, a check on the
// finished plan, and the walks that have to reach those values. Numbers that depend on each other
// are drawn here first and entered as fixed values; independent ones are entered as ranges with
// drawn(). A new value needs an entry in both lists, with a shape whose range covers it, and a
// renamed one has to change in both.
WalkGroup keySetupWalks() {
    WalkGroup g;
    g.name = "KeySetup";
    g.layer = "key";
    g.generatorFile = "walks/KeySetupWalks.cpp";
    g.about =
        "The walk constants of SetKeyCode (its first phase, the inline text passes and the\n"
        "parameter phase) and of KeyParams. src/key/SetKeyCode.cpp, src/key/KeySetupPasses.cpp,\n"
        "src/key/KeySetupParameters.cpp and src/key/KeyParams.cpp read them.";

    // One stream serves all draws of this function, in the order they run. Adding, removing or
    // moving a draw, or changing its bounds, can change the numbers that later draws receive, so
    // an edit near the top may alter constants further down.
    Rng rng = Rng::stream("Plan/KeySetup");
    // Both bounds are included, and lo must not exceed hi. The computed bounds below keep to that
    // for every number drawn before them.
    auto draw = [&](int lo, int hi) { return static_cast<int>(rng.range(lo, hi)); };
    const int termStart = draw(2, 9);
    // The lower bound depends on termStart so that the sum is never below 1. With termStart 6 the
    // step is drawn from -5 to 5 and the sum is 1 to 11; with termStart 9 the step may go down to
    // -8.
    const int step13 = draw(1 - termStart, 5);
    // The mixing switches are planned relative to this sum: MixHeadSwitch and SetupCodesSwitch end
    // at term13 - 1, so they lie strictly below it, and MixFactorSwitch starts at term13 itself.
    // Changing how the sum is made moves all three ranges with it.
    const int term13 = termStart + step13; // SetupTerm during the mixing step: at least 1
    // Ties two values together: MixFactor2 is 10^a3 and MixTail2 is a3. With a3 = 2, a head of
    // 1234 and a tail of 56 give 1234 x 100 + 56 = 123456. If the two were drawn separately, the
    // tail's digits would overlap the head's or leave a gap.
    const int a3 = draw(1, 3);
    // May be negative. The walks for ShuffleOuterBound, MoveHead2Walk and MoveDrop3Walk are
    // planned with this term taken off, so the draws that follow need it first.
    const int shuffleTerm = draw(-3, 3);
    // At most 5, so that the bound planned from it, 1 + outerFirst - shuffleTerm, lies between -1
    // (1 + 1 - 3) and 9 (1 + 5 + 3), within reach of a difference of two digits.
    const int outerFirst = draw(1, 5);
    // Both move2 and move2 - shuffleTerm are walked as single digits, so both must lie in 0-9, and
    // the bounds also keep move2 at 1 or more. With shuffleTerm 3 the draw is 3-9 and the walk
    // holds 0-6; with shuffleTerm -2 it is 1-7 and the walk holds 3-9.
    const int move2 = draw(std::max(1, shuffleTerm), 9 + std::min(0, shuffleTerm));
    // Needs the same bounds as move2, because move3 and move3 - shuffleTerm are single-digit walks
    // too. It is a separate draw, so the two moves may or may not have the same size.
    const int move3 = draw(std::max(1, shuffleTerm), 9 + std::min(0, shuffleTerm));
    std::vector<int> rowsA{0, 1, 2, 3, 4};
    std::vector<int> rowsB{0, 1, 2, 3, 4};
    // The rows are shuffled in place, one after the other from the same stream, so the two ladders
    // get independent orders. Both stay permutations of 0-4, which keeps every remainder present
    // exactly once in each.
    rng.shuffle(rowsA);
    rng.shuffle(rowsB);
    // Not above 5, so that every remainder modulo the divisor is among the row values 0-4. With
    // divisor 3 the remainders are 0, 1 and 2, and the rows holding 3 and 4 equal none of them. A
    // larger divisor would have remainders without a row.
    const int ladderDivisor = draw(2, 5);

    // Three entries draw while the list is being built: LadderTarget, ForwardCutFactorA and
    // ForwardCutFactorB. A braced list is evaluated from first to last, so their order here is
    // their order in the stream. The two factors give a forward window of 2 x 3 = 6 to 3 x 6 = 18
    // digits. Even if each of 18 digits began a two-digit run, the sum would be at most 18 x 99 =
    // 1782, so it has four digits at most; raising a factor or a span changes that bound, on which
    // the reduction values below rely.
    g.values = {
        fixedValue("SetupTermStart", termStart, "drawn 2-9: a DigitsLong digit"),
        drawn("SetupRoundBias", 0, 9, "a DigitsLong digit held in RoundBias for a stretch"),
        fixedValue("SetupTermStep", step13,
                   "drawn: d - d + d, so that SetupTerm is at least 1 at the mixing step"),
        drawn("SetupCodesSwitch", -5, term13 - 1,
              "w1 below SetupTerm: the working text takes TwoDigitCodes' text"),
        drawn("MixTailLength", 2, 3, "c0: the tail whose number chooses the mixing branch"),
        drawn("MixThreshold", 20, 80, "t1: both branches are taken, by the text's last digits"),
        drawn("MixFactorSwitch", term13, term13 + 9,
              "w2 not below SetupTerm: MixFactor stays 0, so no head is multiplied into a sum "
              "that could hide it"),
        drawn("MixHeadSwitch", -5, term13 - 1,
              "w3 below SetupTerm: the second branch's head is the first four digits (never "
              "the whole code text, whose number would overflow)"),
        fixedValue("MixFactorTail", 4,
                   "c1 (not used while MixFactorSwitch holds): the one "
                   "value its DigitLadder form reaches"),
        drawn("MixHead1", 1, 4, "a1: multiplied by MixFactor 0"),
        fixedValue("MixDrop1", 0, "k1: the first branch drops nothing"),
        drawn("MixTail1", 1, 3, "a2: the number of the last digits put in front"),
        fixedValue("MixFactor2",
                   a3 == 1   ? 10
                   : a3 == 2 ? 100
                             : 1000,
                   "f0 = 10^a3: head x f0 + tail spells the head's digits, then the tail's"),
        fixedValue("MixDrop2", 4, "k2: exactly the four head digits the number spells again"),
        fixedValue("MixTail2", a3, "drawn 1-3: a3"),
        drawn("SetupTermStep2", -3, 3, "s2, added to SetupTerm after the tail switch"),
        drawn("SetupTakeOverSwitch", -9, 5,
              "w5 below SetupTerm (TailFieldTerm + s2): the working text takes the chunk text"),
        fixedValue("ChunkStep", 4, "every digit is in one chunk"),
        fixedValue("ChunkFirst", 1, "from the first digit"),
        fixedValue("ChunkLength", 4, "four digits per chunk: prefix & chunk fits the pattern"),
        drawn("ChunkPrefix", 1, 9, "cp: a digit 1-9 keeps the chunk's leading zeros"),
        fixedValue("ChunkFactor", 1, "cf: the chunk's digits are written as they are"),
        fixedValue("ChunkPattern", 0, "pc: five digit places").asDigits(5),
        fixedValue("ShuffleTerm", shuffleTerm, "drawn -3..3: s3, SetupTerm from ShuffleBlock on"),
        fixedValue("ShuffleOuterFirst", outerFirst, "drawn 1-5: os"),
        fixedValue("ShuffleOuterBound", 1 + outerFirst - shuffleTerm,
                   "ob: SavedRoundBias + 2 outer rounds"),
        drawn("MoveFirst", 1, 5, "ms"),
        drawn("MoveCount1", 1, 9, "ma = mb: the first move keeps the length"),
        fixedValue("MoveCount2", move2, "drawn: mc = md, the rotation keeps the length"),
        fixedValue("MoveHead2Walk", move2 - shuffleTerm, "md less SetupTerm"),
        fixedValue("MoveCount3", move3, "drawn: mf = me + SetupTerm, the last move keeps it"),
        fixedValue("MoveDrop3Walk", move3 - shuffleTerm, "me"),
        fixedValue("CellFirst", 1, "es: every cell"),
        fixedValue("CellLength", 1, "el: one digit per cell"),
        fixedValue("CellThreshold", 9, "et: 0-8 are shifted"),
        fixedValue("CellOffset", 1, "ed: d + 1"),
        fixedValue("CellOther", 0, "ek: 9 becomes 0, so cells map d to d + 1 modulo 10"),
        drawn("HeadSumLength", 1, 4, "A: the number of the first digits"),
        drawn("TailSumLength", 1, 4, "B: the number of the last digits"),
        drawn("SetupMinLength1", 5, 8, "a further minimum length of the working text"),
        drawn("SetupMinLength2", 8, 12, "the minimum length of the doubled working text"),
        // Parameter phase.
        fixedValue("LadderDivisor", ladderDivisor, "drawn 2-5: m"),
        fixedValue("LadderTarget", rng.range(0, ladderDivisor - 1), "drawn: d, below m"),
        drawn("SetupBytePos", 1, 20, "pA: two digits of the working text"),
        drawn("SetupByteFallback", 10, 99, "fA: at most 99, so SetupByteA is 0-99"),
        drawn("DigitWindowPos", 1, 20, "pW"),
        fixedValue("DigitSumFirst", 1, "i0: the window's ten digits"),
        fixedValue("DigitSumRun", 1, "lw: one digit per round: the sum stays 0-90"),
        drawn("DigitSumTest", 91, 99, "z above 90: the fallback never applies"),
        drawn("TableStartPos1", 1, 30, "s1"),
        drawn("TableStartPos2", 1, 30, "s2"),
        drawn("TableStartPos3", 1, 30, "s3"),
        fixedValue("TableStartRun", 1, "l1 = l2 = l3 = 1: SubstTableStart is 0-999"),
        fixedValue("TableStartTest", -1, "y below 0: the fallback never applies"),
        drawn("TableStartDigits", 1, 3, "n"),
        // KeyParams.
        drawn("ForwardCutStart", 1, 9, "a walk digit"),
        fixedValue("ForwardCutFactorA", rng.range(2, 3), "drawn: the window's length is a x b"),
        fixedValue("ForwardCutFactorB", rng.range(3, 6), "drawn"),
        drawn("ReverseCutStart", 1, 9, "a walk digit"),
        drawn("ReverseCutLength", 6, 12, "a sum of two walk digits"),
        fixedValue("SumLoopStart", 1, "the loops read from the window's first digit"),
        drawn("ForwardSpan", 1, 2, "runs of one or two digits: the sum stays below 2000"),
        drawn("ReverseSpan", 1, 2, "runs of one or two digits"),
    };
    // Has to wait for the plan: SetupTakeOverSwitch and SetupTermStep2 are only ranges in the list
    // above, and TailFieldTerm is not one of this group's values, so their numbers are read by
    // name once chosen.
    g.check = [](const ValuePlan& plan) -> std::string {
        // Equality is refused as well, since the switch must lie strictly below the term. With
        // TailFieldTerm 4 and SetupTermStep2 -3 the term is 1: a switch of 0 passes, a switch of 1
        // does not.
        if (plan.value("SetupTakeOverSwitch") >=
            plan.value("TailFieldTerm") + plan.value("SetupTermStep2")) {
            return "the take-over switch would drop the chunk text (and the tail with it)";
        }
        // An empty string reports that there is nothing to object to; any text is the reason the
        // plan is refused.
        return {};
    };
    // The rows are appended here rather than in the list because their names are numbered. Names
    // run from 1 and the vectors from 0, hence the i - 1.
    for (int i = 1; i <= 5; ++i) {
        g.values.push_back(fixedValue(nm("LadderRowA", i), rowsA[static_cast<size_t>(i - 1)],
                                      "drawn: the remainders 0-4, each once"));
        g.values.push_back(fixedValue(nm("LadderRowB", i), rowsB[static_cast<size_t>(i - 1)],
                                      "drawn: the remainders 0-4, each once"));
    }
    // The two sum reductions: every ParamValue is 0-99.
    for (const char set : {'A', 'B'}) {
        // A string of one character, used to build names such as "ReduceAWholeLength" and
        // "ReduceBWholeLength" in the same pass.
        const std::string s(1, set);
        // The length up to which a sum is used whole. It must not exceed 2, because a three-digit
        // sum used whole would be above 99.
        const int whole = draw(1, 2);
        // Always longer than `whole`, so the two length limits do not coincide, and at most 3, so
        // a four-digit sum lies above both. When whole is 2 the only choice left is 3 and nothing
        // is drawn, so the amount taken from the stream for A affects what B gets.
        const int ends = whole == 1 ? draw(2, 3) : 3;
        g.values.push_back(fixedValue("Reduce" + s + "WholeLength", whole,
                                      "drawn 1-2: a sum of 0-99 is its own byte"));
        g.values.push_back(fixedValue("Reduce" + s + "EndsLength", ends, "drawn"));
        // Head and tail are one or two digits each, so together they may come to four digits. The
        // trim values that follow are what bring the result back to two.
        g.values.push_back(drawn("Reduce" + s + "EndsHead", 1, 2, "a walk digit"));
        g.values.push_back(drawn("Reduce" + s + "EndsTail", 1, 2, "a walk number"));
        // Fixed, because a bound of 3 would let a three-digit number through and break the 0-99
        // range that the byte sums count on.
        g.values.push_back(fixedValue("Reduce" + s + "EndsTrimBound", 2,
                                      "anything longer than two digits is trimmed"));
        // Must stay at 1 or 2 for the same range: what is left after a trim is then at most 99.
        // Keeping 3 digits would allow 999.
        g.values.push_back(drawn("Reduce" + s + "EndsTrimKeep", 1, 2, "keeps one or two digits"));
        // The second way of shortening a sum has lengths of its own, so they need not match those
        // of the Ends values even though the ranges are the same.
        g.values.push_back(drawn("Reduce" + s + "PiecesHead", 1, 2, "a walk digit"));
        g.values.push_back(drawn("Reduce" + s + "PiecesTail", 1, 2, "a walk digit"));
        g.values.push_back(drawn("Reduce" + s + "PiecesMiddleStart", 1, 3, "a walk digit"));
        // Only the B reduction has a planned middle length. The walk list below makes the same
        // distinction, and the two conditions must change together. The length may be 0, unlike
        // the head and tail lengths.
        if (set == 'B') {
            g.values.push_back(drawn("ReduceBPiecesMiddleLength", 0, 2, "a walk digit"));
        }
        // The same limit as for the Ends values but a separate constant with its own walk, so both
        // have to be kept at 2.
        g.values.push_back(fixedValue("Reduce" + s + "PiecesTrimBound", 2,
                                      "anything longer than two digits is trimmed"));
        g.values.push_back(drawn("Reduce" + s + "PiecesTrimKeep", 1, 2, "keeps one or two digits"));
    }

    // walkFor is used where walk and value share a name; WalkSpec names them separately, so that
    // several walks can reach one value: MoveDrop1 and MoveHead1 both give MoveCount1 and so
    // cannot drift apart. Each shape has to be able to reach its value. An absolute difference
    // from 5 gives DigitSumFirst its 1 when the digit is 4 or 6; joining 9 and a digit 1-9 gives
    // DigitSumTest its 91-99; four digits less one digit give MixFactor2, for instance 0012 - 2 =
    // 10.
    g.walks = {
        walkFor("SetupTermStart", dl()),
        walkFor("SetupRoundBias", dl()),
        walkFor("SetupTermStep", combine({{+1, dl()}, {-1, dl()}, {+1, dl()}})),
        walkFor("SetupCodesSwitch", walkDifference("SetupCodesSwitch")),
        walkFor("MixTailLength", combine({{+1, lengthOf(digitLadder(1))},
                                          {+1, run(digitLadder(0), 1).within(1, 1)},
                                          {-1, readAt(digitLadder(7), wa("MixTailLength", 8))}})),
        walkFor("MixThreshold", combine({{+1, run(digitLadder(1), 2).within(1, 1)},
                                         {+1, run(digitLadder(7), 2)},
                                         {-1, lengthOf(digitLadder(3))},
                                         {+1, wa("MixThreshold/a", 12)},
                                         {+1, wa("MixThreshold/b", 12, DL)},
                                         {+1, wa("MixThreshold/c", 12, SetA)}})),
        walkFor("MixFactorSwitch", combine({{+1, wa("MixFactorSwitch/a", 20, DL)},
                                            {+1, wa("MixFactorSwitch/b", 20)}})),
        walkFor("MixHeadSwitch", walkDifference("MixHeadSwitch")),
        walkFor("MixFactorTail", combine({{+1, lengthOf(digitLadder(2))},
                                          {-1, run(digitLadder(4), 1)},
                                          {+1, lengthOf(digitLadder(0))}})),
        walkFor("MixHead1", wa("MixHead1", 14, DL)),
        walkFor("MixDrop1", walkDifference("MixDrop1")),
        walkFor("MixTail1", wa("MixTail1", 14, DL)),
        walkFor("MixFactor2", combine({{+1, digits(DL, 4)}, {-1, wa("MixFactor2", 14)}})),
        walkFor("MixDrop2", wa("MixDrop2", 14, DL)),
        walkFor("MixTail2", wa("MixTail2", 14, SetA)),
        WalkSpec{"SetupTailTerm", "TailFieldTerm", firstLessRest({dl(), dl(), dl(), dl()})},
        WalkSpec{"SetupTailSwitch", "TailFieldTerm", firstLessRest({dl(), dl(), dl(), dl()})},
        walkFor("SetupTermStep2", walkDifference("SetupTermStep2")),
        walkFor("ChunkStep", combine({{+1, dl()}, {+1, dl()}, {-1, dl()}})),
        walkFor("ChunkFirst", wa("ChunkFirst", 16, DL)),
        walkFor("ChunkLength", wa("ChunkLength", 16)),
        walkFor("ChunkPrefix", wa("ChunkPrefix", 16, SetA)),
        walkFor("ChunkFactor", walkDifference("ChunkFactor")),
        walkFor("ChunkPattern", digits(DL, 5)),
        WalkSpec{"SetupTakeOverSwitch", "SetupTakeOverSwitch", walkDifference("TakeOver")},
        WalkSpec{"SetupShuffleTerm", "ShuffleTerm", firstLessRest({dl(), dl(), dl(), dl()})},
        walkFor("ShuffleOuterFirst", wa("ShuffleOuterFirst", 14, DL)),
        walkFor("ShuffleOuterBound", walkDifference("ShuffleOuterBound")),
        walkFor("MoveFirst", wa("MoveFirst", 14)),
        WalkSpec{"MoveDrop1", "MoveCount1", wa("MoveDrop1", 14, DL)},
        WalkSpec{"MoveHead1", "MoveCount1", wa("MoveHead1", 14, SetA)},
        WalkSpec{"SetupRotationSwitch", "ShuffleTerm", walkDifference("RotationSwitch")},
        WalkSpec{"MoveDrop2", "MoveCount2", wa("MoveDrop2", 14, DL)},
        walkFor("MoveHead2Walk", wa("MoveHead2", 14)),
        walkFor("MoveDrop3Walk", wa("MoveDrop3", 14, SetA)),
        WalkSpec{"MoveHead3", "MoveCount3", wa("MoveHead3", 14, DL)},
        walkFor("CellFirst", wa("CellFirst", 12)),
        walkFor("CellLength", walkDifference("CellLength")),
        walkFor("CellThreshold", wa("CellThreshold", 12, DL)),
        walkFor("CellOffset", walkDifference("CellOffset")),
        walkFor("CellOther", wa("CellOther", 12, SetA)),
        walkFor("HeadSumLength", combine({{+1, run(digitLadderB(7), 1)}, {-1, dl()}})),
        walkFor("TailSumLength", combine({{+1, dl()}, {-1, run(digitLadderB(6), 1)}, {+1, dl()}})),
        walkFor("SetupMinLength1", combine({{+1, dl()}, {+1, dl()}, {-1, dl()}})),
        walkFor("SetupMinLength2", combine({{+1, dl()}, {+1, dl()}, {-1, dl()}, {+1, dl()}})),

        walkFor("LadderDivisor", walkDifference("LadderDivisor", 20)),
        walkFor("LadderTarget", walkDifference("LadderTarget", 20)),
        walkFor("SetupBytePos", sum({wa("SetupBytePos/a", 20), wa("SetupBytePos/b", 20, DL)})),
        walkFor("SetupByteFallback", digits(DL, 2)),
        walkFor("DigitWindowPos",
                sum({wa("DigitWindowPos/a", 20), wa("DigitWindowPos/b", 20, SetA)})),
        walkFor("DigitSumFirst", absolute(difference(wa("DigitSumFirst", 20), constant(5)))),
        walkFor("DigitSumRun", absolute(difference(wa("DigitSumRun", 20, DL), constant(7)))),
        walkFor("DigitSumTest", join({wa("DigitSumTest/a", 12), wa("DigitSumTest/b", 12, SetA)})),
        walkFor("TableStartPos1", sum({wa("TableStart1/a", 12), wa("TableStart1/b", 12, DL),
                                       wa("TableStart1/c", 12, SetA), wa("TableStart1/d", 12)})),
        walkFor("TableStartPos2", sum({wa("TableStart2/a", 12), wa("TableStart2/b", 12, DL),
                                       wa("TableStart2/c", 12, SetA), wa("TableStart2/d", 12)})),
        walkFor("TableStartPos3", sum({wa("TableStart3/a", 12), wa("TableStart3/b", 12, DL),
                                       wa("TableStart3/c", 12, SetA), wa("TableStart3/d", 12)})),
        WalkSpec{"TableStartRun1", "TableStartRun", wa("TableStartRun1", 12)},
        WalkSpec{"TableStartRun2", "TableStartRun", wa("TableStartRun2", 12, DL)},
        WalkSpec{"TableStartRun3", "TableStartRun",
                 absolute(difference(wa("TableStartRun3", 12, SetA), constant(6)))},
        walkFor("TableStartTest", walkDifference("TableStartTest", 20)),
        walkFor("TableStartDigits", wa("TableStartDigits", 20)),

        walkFor("ForwardCutStart", wa("ForwardCutStart", 10)),
        walkFor("ForwardCutFactorA", wa("ForwardCutFactorA", 10, DL)),
        walkFor("ForwardCutFactorB", wa("ForwardCutFactorB", 10, SetA)),
        walkFor("ReverseCutStart", wa("ReverseCutStart", 10, DL)),
        walkFor("ReverseCutLength",
                sum({wa("ReverseCutLength/a", 10), wa("ReverseCutLength/b", 10)})),
        WalkSpec{"ForwardStart", "SumLoopStart", walkNumberOfWalkNumber("ForwardStart", 2, 1)},
        walkFor("ForwardSpan", walkNumber("ForwardSpan", 4, wa("ForwardSpan/length", 5), 1)),
        WalkSpec{"ReverseStart", "SumLoopStart", walkNumberOfWalkNumber("ReverseStart", 6, 1)},
        walkFor("ReverseSpan", walkNumber("ReverseSpan", 8, wa("ReverseSpan/length", 5), 1)),
    };
    // The chains grow with the row, from 11 reads for row 1 to 15 for row 5. Both ladders use the
    // same lengths, but A starts in DS and B in the DigitSetA string. The planned remainders are
    // 0-4, so one digit is enough.
    for (int i = 1; i <= 5; ++i) {
        g.walks.push_back(walkFor(nm("LadderRowA", i), wa(nm("LadderRowA", i), 10 + i)));
        g.walks.push_back(walkFor(nm("LadderRowB", i), wa(nm("LadderRowB", i), 10 + i, SetA)));
    }
    // Mirrors the value loop above: each name pushed there needs its walk here, under the same
    // spelling.
    for (const char set : {'A', 'B'}) {
        const std::string s(1, set);
        // Holds `s` and `set` by reference, so it can be used only within the pass that made it.
        // A's chains start in DS and B's in DL; all have eight reads and end in one digit, which
        // suits these values because none is above 3.
        auto digitOf = [&](const std::string& what) {
            return walkFor("Reduce" + s + what, wa("Reduce" + s + what, 8, set == 'A' ? DS : DL));
        };
        // Used for A only. The walk gives a one-digit number read from a DigitSetA string, with
        // the length of its run taken from a five-read chain of its own.
        auto numberOf = [&](const std::string& what, int string) {
            return walkFor(
                "Reduce" + s + what,
                walkNumber("Reduce" + s + what, string, wa("Reduce" + s + what + "/length", 5), 1));
        };
        g.walks.push_back(digitOf("WholeLength"));
        g.walks.push_back(digitOf("EndsLength"));
        g.walks.push_back(digitOf("EndsHead"));
        // The two reductions differ in shape here and in the next line, not in what they must
        // reach: A reads the number from a string run, B a plain walk digit. The ranges planned
        // above hold for both forms.
        g.walks.push_back(set == 'A' ? numberOf("EndsTail", 1) : digitOf("EndsTail"));
        g.walks.push_back(set == 'A' ? numberOf("EndsTrimBound", 3) : digitOf("EndsTrimBound"));
        g.walks.push_back(digitOf("EndsTrimKeep"));
        g.walks.push_back(digitOf("PiecesHead"));
        g.walks.push_back(digitOf("PiecesTail"));
        g.walks.push_back(digitOf("PiecesMiddleStart"));
        // Without this condition, A would get a walk for ReduceAPiecesMiddleLength, a value the
        // group does not plan.
        if (set == 'B') {
            g.walks.push_back(digitOf("PiecesMiddleLength"));
        }
        g.walks.push_back(digitOf("PiecesTrimBound"));
        g.walks.push_back(digitOf("PiecesTrimKeep"));
    }
    return g;
}

} // namespace constgen

#include "cipher/decode/FiveStreamMerge.h"

#include "cipher/CoreFrame.h"
#include "cipher/CoreStages.h"
#include "cipher/generated/FiveStreamWalks.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "transforms/numbers/NumberRounds.h"
#include "transforms/rounds/RoundPower.h"

#include <array>

namespace korimaru {

namespace {

using Pieces = std::array<Text, 5>;

// The values of cases A-D, compared in this order; case E is the fixed 4.
const std::array<const WalkDef*, 4> kCases = {&kWalkFiveMergeCase1, &kWalkFiveMergeCase2,
                                              &kWalkFiveMergeCase3, &kWalkFiveMergeCase4};
constexpr int32_t kCaseE = 4;
// What a lengthened piece 1-4 gains (case D's piece 2 gains the fixed 1), and
// where pieces 2-4 start behind the pieces before them.
const std::array<const WalkDef*, 4> kExtras = {&kWalkFiveMergeExtra1, &kWalkFiveMergeExtra2,
                                               &kWalkFiveMergeExtra3, &kWalkFiveMergeExtra4};
const std::array<const WalkDef*, 3> kOffsets = {&kWalkFiveMergeOffset2, &kWalkFiveMergeOffset3,
                                                &kWalkFiveMergeOffset4};
const std::array<const WalkDef*, 4> kGatherTriggers = {
    &kWalkFiveGatherTrigger1, &kWalkFiveGatherTrigger2, &kWalkFiveGatherTrigger3,
    &kWalkFiveGatherTrigger4};
const std::array<const WalkDef*, 5> kIndexSteps = {
    &kWalkFiveGatherIndexStep1, &kWalkFiveGatherIndexStep2, &kWalkFiveGatherIndexStep3,
    &kWalkFiveGatherIndexStep4, &kWalkFiveGatherIndexStep5};
const std::array<const WalkDef*, 5> kGatherRuns = {&kWalkFiveGatherRun1, &kWalkFiveGatherRun2,
                                                   &kWalkFiveGatherRun3, &kWalkFiveGatherRun4,
                                                   &kWalkFiveGatherRun5};

// The constants of the inverse shift of one piece.
struct UnshiftWalks {
    const WalkDef* start;
    const WalkDef* run;
    const WalkDef* match;
    const WalkDef* restore;
    const WalkDef* step;
};
// Pieces 1, 3 and 5.
const std::array<UnshiftWalks, 3> kUnshifts = {{
    {&kWalkStreamShiftStartDec1, &kWalkStreamShiftRunDec1, &kWalkStreamShiftFixedDec1,
     &kWalkStreamShiftRestore1, &kWalkStreamShiftStepDec1},
    {&kWalkStreamShiftStartDec3, &kWalkStreamShiftRunDec3, &kWalkStreamShiftFixedDec3,
     &kWalkStreamShiftRestore3, &kWalkStreamShiftStepDec3},
    {&kWalkStreamShiftStartDec5, &kWalkStreamShiftRunDec5, &kWalkStreamShiftFixedDec5,
     &kWalkStreamShiftRestore5, &kWalkStreamShiftStepDec5},
}};

// UnshiftStreamDigits: every position from j0 on (one pump and a stop test
// each) put into the one-character buffer and read as a number v; the match
// digit gives back R, any other v - s', of which the buffer keeps the first
// character. False on a stop.
bool UnshiftStreamDigits(Session& s, UiPort& ui, Text& piece, const UnshiftWalks& w) {
    const double match = s.walk(*w.match);
    const double restore = s.walk(*w.restore);
    const double step = s.walk(*w.step);
    return mapPositions(s, ui, piece, s.walkInt32(*w.start), s.walkInt32(*w.run), [&](double v) {
        return CharSlot(numberText(v == match ? restore : v - step)).text();
    });
}

// The five pieces of a text of n = 5q + r characters, as the case of r says.
Pieces cutPieces(Session& s, const Text& text, int32_t q, int32_t r) {
    int32_t longer = -1; // how many of pieces 1-4 are one longer: the case's index
    for (std::size_t c = 0; c < kCases.size() && longer < 0; ++c) {
        if (r == s.walk(*kCases[c])) {
            longer = static_cast<int32_t>(c);
        }
    }
    if (longer < 0 && r == kCaseE) {
        longer = kCaseE;
    }
    KORIMARU_CHECK(longer >= 0, "every remainder picks a case of the five-stream merge");
    Pieces pieces;
    int64_t cut = 0;
    for (int32_t j = 0; j < 4; ++j) {
        int32_t length = q;
        if (j < longer) {
            length = addInt32(length, longer == 3 && j == 1 ? 1 : s.walkInt32(*kExtras[j]));
        }
        const auto at = static_cast<std::size_t>(j);
        pieces[at] =
            j == 0 ? left(text, length) : mid(text, cut + s.walkInt32(*kOffsets[at - 1]), length);
        cut += len(pieces[at]);
    }
    pieces[4] = right(text, len(text) - cut);
    return pieces;
}

// The characters of the pieces back in dealing order, until the text is n
// long; how many rounds that took goes to `rounds`.
Text gather(Session& s, const Pieces& pieces, int32_t n, int64_t& rounds) {
    std::array<int32_t, 4> triggers{};
    for (std::size_t k = 0; k < 4; ++k) {
        triggers[k] = s.walkInt32(*kGatherTriggers[k]);
    }
    std::array<int32_t, 5> steps{};
    std::array<int32_t, 5> runs{};
    for (std::size_t k = 0; k < 5; ++k) {
        steps[k] = s.walkInt32(*kIndexSteps[k]);
        runs[k] = s.walkInt32(*kGatherRuns[k]);
    }
    const int32_t step = s.walkInt32(kWalkFiveGatherStep);
    const int32_t reset = s.walkInt32(kWalkFiveGatherReset);
    std::array<int32_t, 5> index{};
    int32_t counter = 0;
    Text out;
    rounds = 0;
    while (len(out) != n) {
        counter = addInt32(counter, step);
        std::size_t k = 0;
        while (k < 4 && counter != triggers[k]) {
            ++k;
        }
        index[k] = addInt32(index[k], steps[k]);
        const Text taken = mid(pieces[k], index[k], runs[k]);
        KORIMARU_CHECK(!taken.empty() && len(out) + len(taken) <= n,
                       "every gather round of the five-stream merge takes a character");
        out += taken;
        if (k == 4) {
            counter = reset;
        }
        ++rounds;
    }
    return out;
}

} // namespace

bool undoNumberRounds(Session& s, UiPort& ui, Text& text) {
    text = RelayUndoInsertNumberRounds(s, ui, text);
    return !s.stopRequested();
}

bool mergeFiveStreams(Session& s, UiPort& ui, Text& text) {
    const int32_t n = len(text);
    const int32_t q = toInt32(intFloor(divide(n, s.walk(kWalkFiveMergeDivisor))));
    if (s.walk(kWalkFiveMergeShortLimit) >= q) {
        coreRefusal(s, ui, u"暗号化データが正しくありません。",
                    s.walkInt32(kWalkFiveMergeWrongStep));
        return false;
    }
    Pieces pieces = cutPieces(s, text, q, modNumber(n, s.walk(kWalkFiveMergeRemainderDivisor)));
    pieces[1] = reversed(pieces[1]);
    pieces[3] = reversed(pieces[3]);
    if (s.stopRequested()) {
        text.clear();
        return false;
    }
    for (std::size_t k = 0; k < kUnshifts.size(); ++k) {
        Text& piece = pieces[2 * k];
        if (!piece.empty() && !UnshiftStreamDigits(s, ui, piece, kUnshifts[k])) {
            text.clear();
            return false;
        }
    }
    int64_t rounds = 0;
    Text gathered = gather(s, pieces, n, rounds);
    // The gather's pump points and stop tests, one per round.
    if (!passRounds(s, ui, rounds)) {
        text.clear();
        return false;
    }
    text = std::move(gathered);
    return true;
}

} // namespace korimaru

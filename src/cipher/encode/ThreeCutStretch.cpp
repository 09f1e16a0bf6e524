/*
 * Chains digit-run substitution, the keyed three-cut rounds, number insertion and the stream split
 * over one text held by the caller. The round count is worked out from the length before the
 * rounds start, which holds because a round keeps the length. A stop at one step keeps the later
 * ones from running.
 */
#include "cipher/encode/ThreeCutStretch.h"

#include "cipher/CoreStages.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/DigitRuns.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/numbers/InsertNumber.h"
#include "transforms/rounds/RoundPower.h"

#include <algorithm>
#include <array>

namespace korimaru {

namespace {

// Entry m here pairs with entry m of kKeeps: the first gives the characters taken off the tail's
// length, the second the head that is moved. The two must be equal, or a round would lose or
// double characters.
constexpr std::array<const WalkDef*, 3> kCuts = {&kWalkThreeCutCutEnc1, &kWalkThreeCutCutEnc2,
                                                 &kWalkThreeCutCutEnc3};
constexpr std::array<const WalkDef*, 3> kKeeps = {&kWalkThreeCutKeepEnc1, &kWalkThreeCutKeepEnc2,
                                                  &kWalkThreeCutKeepEnc3};

// The comparison is strict: a difference equal to the length leaves the gate shut.
bool gateOpen(Session& s, int32_t length) {
    return s.walk(kWalkThreeCutGateA) - s.walk(kWalkThreeCutGateB) < length;
}

} // namespace

int64_t threeCutRoundsFor(Session& s, int32_t length) {
    if (!gateOpen(s, length)) {
        return 0;
    }
    // Both ends count: a start of 3 and a bound of 10 make 8 rounds. The subtraction is done in 64
    // bits, and a start above the bound gives 0.
    const int32_t bound = addInt32(addInt32(length, s.RoundBias), s.KeyOffset);
    return std::max<int64_t>(int64_t{bound} - s.walkInt32(kWalkThreeCutStartEnc) + 1, 0);
}

bool threeCutRounds(Session& s, UiPort& ui, Text& text) {
    // A shut gate is no failure: the text stays as it is and the stretch goes on.
    if (!gateOpen(s, len(text))) {
        return true;
    }
    const TextRound round = [&s](const Text& t) {
        Text u = t;
        for (std::size_t m = 0; m < kCuts.size(); ++m) {
            const int64_t tail = len(u) - int64_t{s.walkInt32(*kCuts[m])};
            const int32_t head = s.walkInt32(*kKeeps[m]);
            // The middle cut keeps its head in order while the outer two reverse theirs; the undo
            // depends on this pattern.
            u = m == 1 ? rotateCut(u, head, tail) : reverseMoveCut(u, head, tail);
        }
        return u;
    };
    text = runRounds(s, ui, text, threeCutRoundsFor(s, len(text)), round);
    return !s.stopRequested();
}

bool threeCutStretch(Session& s, UiPort& ui, Text& text) {
    text = RelaySubstituteDigitRuns(s, ui, text);
    // The stop test comes first, so the rounds never start on the text of a stopped substitution.
    if (s.stopRequested() || !threeCutRounds(s, ui, text)) {
        return false;
    }
    // The undo rewrites the five characters behind the inserted group: they
    // must be there (the text here is a long digit text).
    KORIMARU_CHECK(len(text) >= s.walkInt32(kWalkNumInsHead) + 5,
                   "too short a text for the number insertion");
    return runStages(s, ui, text, {&RelayInsertNumber, &RelaySplitTwoStreams});
}

} // namespace korimaru

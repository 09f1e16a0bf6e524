/*
 * Runs the alternate-digit stretch as a reversal, the five-cut rounds and a second reversal, with
 * the round count fixed from the text length before the first round. The walks are read while the
 * stretch object is alive, and the term read on the way is handed out for the next stage.
 */
#include "cipher/encode/AltFiveCut.h"

#include "cipher/CoreFrame.h"
#include "cipher/CoreStages.h"
#include "runtime/Number.h"
#include "transforms/generated/AltFiveCutWalks.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

namespace {

const FiveCutWalks kCuts = {{&kWalkAltCutHeadEnc1, &kWalkAltCutHeadEnc2, &kWalkAltCutHeadEnc3,
                             &kWalkAltCutHeadEnc4, &kWalkAltCutHeadEnc5},
                            {&kWalkAltCutTailEnc1, &kWalkAltCutTailEnc2, &kWalkAltCutTailEnc3,
                             &kWalkAltCutTailEnc4, &kWalkAltCutTailEnc5}};

} // namespace

bool encodeAltFiveCut(Session& s, UiPort& ui, Text& text, int32_t& fiveCutTerm) {
    // Has to stay a named local ahead of the walks: its lifetime spans every walk read below, and
    // any return or exception ends it.
    const AltTableStretch stretch(s);
    text = reversed(text);
    fiveCutTerm = s.walkInt32(kWalkAltCutTermEnc);
    constexpr uint8_t noExtraRounds = 0;
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, fiveCutTerm);
    bound = addInt32(bound, noExtraRounds);
    bound = addInt32(bound, s.NumberByteB);
    bound = addInt32(bound, s.NumberByteA);
    const int32_t start = s.walkInt32(kWalkAltCutStartEnc);
    // First and last round both count: start 3 and bound 40 give 38 rounds.
    text = runRounds(s, ui, text, static_cast<int64_t>(bound) - start + 1, fiveCutRound(s, kCuts));
    if (s.stopRequested()) {
        return false;
    }
    text = reversed(text);
    return true;
}

} // namespace korimaru

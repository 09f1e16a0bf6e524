/*
 * Alternates five-cut rounds, splits and run markings over one text, with a key transposition
 * after the first marking. The short-circuit chains fix the order and end at the first step
 * returning false, so no later step runs after it.
 */
#include "cipher/encode/CutAndMarkStretch.h"

#include "cipher/CoreStages.h"
#include "cipher/encode/FiveCutLoops.h"
#include "cipher/encode/MarkRuns.h"
#include "output/KeyTransposeRelays.h"
#include "transforms/SplitTwoStreamsRelay.h"

namespace korimaru {

bool cutAndMarkStretch(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    if (!fiveCutRounds1(s, ui, text) || !runStages(s, ui, text, {RelaySplitTwoStreams}) ||
        !markRuns(s, ui, text, RunMarkMember::First) ||
        !runStages(s, ui, text, {RelayKeyTranspose1})) {
        return false;
    }
    // Read once and passed on: fiveCutRounds2 uses it both in its round bound and to decide
    // whether its gated cuts run.
    const int32_t switchValue = switchDigit(s);
    return runStages(s, ui, text, {RelaySplitTwoStreams}) &&
           fiveCutRounds2(s, ui, text, switchValue, keyLengthByte) &&
           markRuns(s, ui, text, RunMarkMember::Second) &&
           runStages(s, ui, text, {RelaySplitTwoStreams}) &&
           fiveCutRounds3(s, ui, text, keyLengthByte) &&
           markRuns(s, ui, text, RunMarkMember::Third);
}

} // namespace korimaru

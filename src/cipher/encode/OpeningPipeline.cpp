/*
 * Runs a fixed series of stages, then the alphabet passes chosen by StrengthLevel, then a closing
 * series with an extra part at some strengths. Each stage works on the text the one before it
 * left, and a false result from any series skips the rest by short-circuit. The order of the
 * stages decides the coded text, so a change here needs the mirrored change in the undo.
 */
#include "cipher/encode/OpeningPipeline.h"

#include "cipher/CoreStages.h"
#include "cipher/encode/RunLengthEncode.h"
#include "codes/CodeAlphabets.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeComposite.h"
#include "output/KeyTransposeRelays.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/DigitSubstRelays.h"
#include "transforms/numbers/CharNumberRelays.h"

namespace korimaru {

namespace {

bool passA(Session& s, UiPort& ui, Text& t) {
    return runStages(s, ui, t,
                     {RelayCharsToNumbers, reverseStage, RelaySubstituteDigits,
                      RelaySplitTwoStreams, RelayKeyTranspose2, DigitsToTextA});
}

// Pass A ends in alphabet characters, not digits, so this pass has to begin with
// RelayCharsToNumbers again.
bool passB(Session& s, UiPort& ui, Text& t) {
    return runStages(s, ui, t,
                     {RelayCharsToNumbers, RelaySubstituteDigits, reverseStage,
                      RelaySplitTwoStreams, RelayKeyTranspose2, DigitsToTextB});
}

bool passC(Session& s, UiPort& ui, Text& t) {
    return runStages(s, ui, t,
                     {RelayCharsToNumbers, reverseStage, RelaySplitTwoStreams,
                      RelaySubstituteDigits, RelayKeyTranspose2, DigitsToTextC});
}

bool alphabetPasses(Session& s, UiPort& ui, Text& t) {
    switch (s.StrengthLevel) {
    case 2:
        return passA(s, ui, t);
    case 3:
        return passA(s, ui, t) && passB(s, ui, t);
    case 4:
        return passA(s, ui, t) && passB(s, ui, t) && passC(s, ui, t);
    // Running no pass counts as success; false here would make encodeOpening report a stop.
    default:
        return true;
    }
}

} // namespace

bool encodeOpening(Session& s, UiPort& ui, Text& text) {
    if (!runStages(
            s, ui, text,
            {RelayRunLengthEncode, RelayKeyTransposeMix2, RelayKeyTranspose1, KeyTransposeMix1}) ||
        !alphabetPasses(s, ui, text) ||
        !runStages(s, ui, text,
                   {reverseStage, RelaySplitTwoStreams, reverseStage, RelayCharsToNumbers,
                    KeyTransposeMix1, RelayKeyTranspose1})) {
        return false;
    }
    // These are the strengths that ran an alphabet pass. DigitsToTextD leaves alphabet characters,
    // so the last stage turns them into digits again.
    if (s.StrengthLevel >= 2 && s.StrengthLevel <= 4) {
        return runStages(s, ui, text, {RelaySubstituteDigits, DigitsToTextD, RelayCharsToNumbers});
    }
    return true;
}

} // namespace korimaru

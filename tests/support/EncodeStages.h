#pragma once

// The encrypt core's stages run one by one, in the order EncodeText runs
// them, without the core's two decoy warm-ups (they change no text): a test
// can then stand between two stages, to count the pumps up to that point or
// to hand the later stages a crafted text. Header only.

#include "cipher/CoreFrame.h"
#include "cipher/encode/AltFiveCut.h"
#include "cipher/encode/ChecksumNumber.h"
#include "cipher/encode/ClosingStretch.h"
#include "cipher/encode/CountPrefixRuns.h"
#include "cipher/encode/CutAndMarkStretch.h"
#include "cipher/encode/DerivedKeyInsertion.h"
#include "cipher/encode/FiveStreamSplit.h"
#include "cipher/encode/HeldDigitCoding.h"
#include "cipher/encode/OpeningPipeline.h"
#include "cipher/encode/ShuffleShift.h"
#include "cipher/encode/SliceAndField.h"
#include "cipher/encode/TenCaseDigitSubst.h"
#include "cipher/encode/ThreeCutStretch.h"
#include "transforms/digits/DigitSubstRelays.h"

#include <cstdint>
#include <functional>

namespace korimaru::testing {

// The stages between the first warm-up and the five-stream split: the
// opening stretch to the formatted group. False when a stop ended a stage.
inline bool encodeStagesToTheSplit(Session& s, UiPort& ui, Text& text) {
    int32_t fiveCutTerm = 0;
    if (!encodeOpening(s, ui, text) || !encodeSliceAndField(s, ui, text) ||
        !encodeAltFiveCut(s, ui, text, fiveCutTerm) ||
        !tenCaseDigitSubst(s, ui, text, fiveCutTerm) || !derivedKeyInsertion(s, ui, text) ||
        !shuffleShiftRounds(s, ui, text)) {
        return false;
    }
    insertFormattedGroup(s, ui, text);
    return true;
}

// The stages from the five-stream split to the end. `atTheSecondWarmUp` runs
// where the core runs its second warm-up: after the digit substitution, before
// the stop test that guards the checksum number's insertion.
inline bool encodeStagesFromTheSplit(Session& s, UiPort& ui, Text& text,
                                     const CoreKeyBytes& keyBytes,
                                     const std::function<void()>& atTheSecondWarmUp = {}) {
    if (!splitFiveStreams(s, ui, text) || !insertNumberRounds(s, ui, text) ||
        !threeCutStretch(s, ui, text) || !heldDigitCoding(s, ui, text, keyBytes.coreKeyByte) ||
        !cutAndMarkStretch(s, ui, text, keyBytes.keyLengthByte) || !countPrefixRuns(s, ui, text)) {
        return false;
    }
    text = RelaySubstituteDigits(s, ui, text);
    if (atTheSecondWarmUp) {
        atTheSecondWarmUp();
    }
    if (s.stopRequested()) {
        return false;
    }
    text = insertChecksumNumber(s, text);
    return encodeClosing(s, ui, text, keyBytes.keyLengthByte);
}

} // namespace korimaru::testing

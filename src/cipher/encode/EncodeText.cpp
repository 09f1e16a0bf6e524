#include "cipher/encode/EncodeText.h"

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
#include "runtime/MessageBoxes.h"
#include "runtime/Wipe.h"
#include "tables/DigitPools.h"

#include <exception>

namespace korimaru {

namespace {

Text encodeFailed(Session& s, UiPort& ui) {
    s.LongDigitsInForce = LongDigits::Ordinary;
    if (stoppedByUser(s)) {
        return {};
    }
    ui.setStatus(u"");
    wipe(s.DerivedKey);
    notify(s, ui, u"エンコードエラー。", MessageIcon::Warning);
    s.AbortOrError = true;
    return {};
}

} // namespace

Text EncodeText(Session& s, UiPort& ui, const Text& text) {
    const CoreKeyBytes keyBytes = coreKeyBytes(s, ui);
    try {
        if (s.stopRequested()) {
            return {};
        }
        Text t = text;
        // The decoy warm-up, one round longer for every character of the key
        // code; it changes nothing. No stop test stands between it and the
        // marked-run coding: a stop pressed in one of its pumps is first seen
        // by the coding's own test after its first position (by the test
        // right after the coding when the text ends at that position).
        decoyWarmUp(s, ui, keyBytes.keyLengthByte + 2);
        int32_t fiveCutTerm = 0;
        if (!encodeOpening(s, ui, t) || !encodeSliceAndField(s, ui, t) ||
            !encodeAltFiveCut(s, ui, t, fiveCutTerm) || !tenCaseDigitSubst(s, ui, t, fiveCutTerm) ||
            !derivedKeyInsertion(s, ui, t) || !shuffleShiftRounds(s, ui, t)) {
            return {};
        }
        insertFormattedGroup(s, ui, t);
        if (!splitFiveStreams(s, ui, t) || !insertNumberRounds(s, ui, t)) {
            return {};
        }
        if (!threeCutStretch(s, ui, t)) {
            return {};
        }
        if (!heldDigitCoding(s, ui, t, keyBytes.coreKeyByte)) {
            return {};
        }
        if (!cutAndMarkStretch(s, ui, t, keyBytes.keyLengthByte)) {
            return {};
        }
        if (!countPrefixRuns(s, ui, t) ||
            !substituteDigitsAndChecksum(s, ui, t, keyBytes.keyLengthByte)) {
            return {};
        }
        if (!encodeClosing(s, ui, t, keyBytes.keyLengthByte)) {
            return {};
        }
        s.CodeTableNo = keyBytes.coreKeyByte;
        return t;
    } catch (const std::exception&) {
        return encodeFailed(s, ui);
    }
}

} // namespace korimaru

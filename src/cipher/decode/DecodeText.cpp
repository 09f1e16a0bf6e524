#include "cipher/decode/DecodeText.h"

#include "cipher/CoreFrame.h"
#include "cipher/decode/AltFiveCutUndo.h"
#include "cipher/decode/ChecksumNumberUndo.h"
#include "cipher/decode/ClosingUndo.h"
#include "cipher/decode/CutAndMarkUndo.h"
#include "cipher/decode/ExpandCountPrefixRuns.h"
#include "cipher/decode/FiveStreamMerge.h"
#include "cipher/decode/HeldDigitDecoding.h"
#include "cipher/decode/OpeningUndo.h"
#include "cipher/decode/SliceAndField.h"
#include "cipher/decode/TenCaseUndo.h"
#include "cipher/decode/ThreeCutUndo.h"
#include "cipher/decode/UnshuffleShift.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"
#include "runtime/Wipe.h"

#include <exception>

namespace korimaru {

namespace {

Text decodeFailed(Session& s, UiPort& ui) {
    s.LongDigitsInForce = LongDigits::Ordinary;
    if (stoppedByUser(s)) {
        return {};
    }
    s.WrongKeyCount = addByte(s.WrongKeyCount, 1);
    ui.setStatus(u"");
    notify(s, ui, u"デコードエラーまたは鍵コードが違います。", MessageIcon::Warning);
    s.DecryptAttempt = 0;
    s.DecryptAbort = true;
    wipe(s.DerivedKey);
    s.AbortOrError = true;
    return {};
}

} // namespace

Text DecodeText(Session& s, UiPort& ui, const Text& text) {
    // Taken before errors are trapped, as the encrypt core takes them: the
    // key length drives the closing and cut-and-mark undo, the core key byte
    // is the code-table number of the held-digit decoding.
    const CoreKeyBytes keyBytes = coreKeyBytes(s, ui);
    try {
        // No stop test yet: the first comes after KeyUntransposeRounds, which
        // ends on a flag set before the core started as on one set in it.
        Text t = text;
        if (!decodeClosing(s, ui, t, keyBytes.keyLengthByte)) {
            return {};
        }
        if (!undoChecksumAndDigits(s, ui, t) || !expandCountPrefixRuns(s, ui, t)) {
            return {};
        }
        if (!undoCutAndMark(s, ui, t, keyBytes.keyLengthByte)) {
            return {};
        }
        if (!heldDigitDecoding(s, ui, t, keyBytes.coreKeyByte)) {
            return {};
        }
        if (!undoThreeCutStretch(s, ui, t)) {
            return {};
        }
        if (!undoNumberRounds(s, ui, t) || !mergeFiveStreams(s, ui, t)) {
            return {};
        }
        if (!undoFormattedGroup(s, ui, t) || !unshuffleShiftRounds(s, ui, t)) {
            return {};
        }
        t = removeDerivedKey(s, t);
        if (!undoTenCase(s, ui, t) || !undoAltFiveCut(s, ui, t) || !decodeSliceAndField(s, ui, t) ||
            !decodeOpening(s, ui, t)) {
            return {};
        }
        return t;
    } catch (const std::exception&) {
        return decodeFailed(s, ui);
    }
}

} // namespace korimaru

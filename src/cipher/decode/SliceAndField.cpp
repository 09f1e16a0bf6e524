#include "cipher/decode/SliceAndField.h"

#include "cipher/CoreFrame.h"
#include "cipher/decode/StripWalkMarker.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

void sliceRefusal(Session& s, UiPort& ui) {
    ui.setStatus(u"");
    if (s.DecryptAttempt == 0) {
        s.WrongKeyCount = addByte(s.WrongKeyCount, 1);
        notify(s, ui, u"データが正しくない、もしくは鍵コードが違います。", MessageIcon::Warning);
        if (s.WrongKeyCount >= 5) {
            notify(s, ui, u"5回以上鍵コードを間違えると一旦終了しないと使用できません。",
                   MessageIcon::Warning);
        }
    }
    s.AbortOrError = true;
}

void lengthRefusal(Session& s, UiPort& ui) {
    ui.setStatus(u"");
    s.WrongKeyCount = addByte(s.WrongKeyCount, s.walkInt32(kWalkLengthRefusalStep));
    notify(s, ui, u"データが正しくない、または鍵コードが違います。", MessageIcon::Warning);
    s.AbortOrError = true;
}

} // namespace

bool undoTwoMoveRounds(Session& s, UiPort& ui, Text& text) {
    const AltTableStretch stretch(s);
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundDec), s.KeyChecksumValue));
    const int32_t d1 = s.walkInt32(kWalkTwoMoveCut1Dec);
    const int32_t h1 = s.walkInt32(kWalkTwoMoveKeep1Dec);
    const int32_t d2 = s.walkInt32(kWalkTwoMoveCut2Dec);
    const int32_t h2 = s.walkInt32(kWalkTwoMoveKeep2Dec);
    for (int64_t j = s.walkInt32(kWalkTwoMoveStartDec); j <= bound; ++j) {
        ui.pumpMessages();
        text = right(text, d2) + left(text, len(text) - int64_t{h2});
        text = reversed(right(text, d1)) + left(text, len(text) - int64_t{h1});
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

bool checkKeySlice(Session& s, UiPort& ui, Text& text) {
    const int64_t at = int64_t{s.walkInt32(kWalkSliceStartOffset)} + s.KeyOffset;
    const int64_t sliceLength = len(s.KeySlice);
    if (reversed(mid(text, at, s.KeyOffset)) != s.KeySlice) {
        sliceRefusal(s, ui);
        return false;
    }
    const Text stored = mid(text, at + sliceLength, kIntegrityDigits);
    const Text rest = left(text, s.KeyOffset) +
                      right(text, len(text) - (sliceLength + s.KeyOffset + kIntegrityDigits));
    if (stored != integrityDigits(s, rest)) {
        // A damaged ciphertext: refused as a wrong key code is.
        sliceRefusal(s, ui);
        return false;
    }
    text = reversed(rest);
    if (modInt32(len(text), s.walkInt32(kWalkLengthDivisor)) != s.walkInt32(kWalkLengthRemainder)) {
        lengthRefusal(s, ui);
        return false;
    }
    return true;
}

bool decodeSliceAndField(Session& s, UiPort& ui, Text& text) {
    text = RelayStripWalkMarker(s, ui, text);
    text = RelayKeyUntranspose1(s, ui, text);
    if (s.stopRequested()) {
        return false;
    }
    return undoTwoMoveRounds(s, ui, text) && checkKeySlice(s, ui, text);
}

} // namespace korimaru

/*
 * Runs four undo steps on one text, each taking the previous result, with the key length driving
 * the first three. The order is fixed, because each step expects the text as its encrypt
 * counterpart left it. A stop leaves the latest step's result in the text.
 */
#include "cipher/decode/ClosingUndo.h"

#include "cipher/decode/DecodeLocals.h"
#include "cipher/encode/ClosingStretch.h"
#include "output/KeyTransposeComposite.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/rounds/UnshuffleRounds4.h"
#include "transforms/rounds/WalkTransposeArgs4.h"

namespace korimaru {

bool decodeClosing(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    text = KeyUntransposeRounds(s, ui, text, closingTransposeCount(keyLengthByte));
    if (s.stopRequested()) {
        return false;
    }
    text = WalkTransposeArgs4(s, ui, reversed(text), kNoCount, keyLengthByte);
    if (s.stopRequested()) {
        return false;
    }
    text = UnshuffleRounds4(s, ui, text, kNoCount, kNoByte, keyLengthByte);
    if (s.stopRequested()) {
        return false;
    }
    text = RelayMergeTwoStreams(s, ui, text);
    return !s.stopRequested();
}

} // namespace korimaru

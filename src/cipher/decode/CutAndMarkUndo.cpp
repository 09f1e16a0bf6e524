#include "cipher/decode/CutAndMarkUndo.h"

#include "cipher/CoreStages.h"
#include "cipher/decode/DecodeLocals.h"
#include "cipher/decode/UnmarkRuns.h"
#include "output/KeyTransposeRelays.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/rounds/WalkTransposeArgs.h"
#include "transforms/rounds/WalkTransposeRounds3Relay.h"

namespace korimaru {

namespace {

// The undo's counts: the key code's length, then kNoCount and kNoByte where
// the encrypt loops have SwitchDigit (or a fixed 0) and no second byte.
bool undoLoop(Session& s, UiPort& ui, Text& text,
              Text (*undo)(Session&, UiPort&, const Text&, uint8_t, int32_t, uint8_t),
              uint8_t keyLengthByte) {
    text = undo(s, ui, text, keyLengthByte, kNoCount, kNoByte);
    return !s.stopRequested();
}

} // namespace

bool undoCutAndMark(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    return unmarkRuns(s, ui, text, RunMarkMember::Third) &&
           undoLoop(s, ui, text, WalkTransposeArgs2, keyLengthByte) &&
           runStages(s, ui, text, {RelayMergeTwoStreams}) &&
           unmarkRuns(s, ui, text, RunMarkMember::Second) &&
           undoLoop(s, ui, text, WalkTransposeArgs1, keyLengthByte) &&
           runStages(s, ui, text, {RelayMergeTwoStreams, RelayKeyUntranspose1}) &&
           unmarkRuns(s, ui, text, RunMarkMember::First) &&
           runStages(s, ui, text, {RelayMergeTwoStreams, RelayWalkTransposeRounds3});
}

} // namespace korimaru

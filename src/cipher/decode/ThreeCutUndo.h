#pragma once

// The decrypt core's undo of the encrypt core's three-cut stretch
// (cipher/encode/ThreeCutStretch.h), in reverse order, each step followed by
// a stop test:
//
//   1. MergeTwoStreams (RelayMergeTwoStreams);
//   2. the gate: when the n characters at position p read as a number reach
//      S, UndoInsertNumber (a direct call); otherwise the text goes on as it
//      is. With the generated constants the piece is empty (0) and S is 0, so
//      the gate is open for every text;
//   3. WalkTransposeRounds2 (RelayWalkTransposeRounds2), without a gate;
//   4. UnsubstituteDigitRuns (RelayUnsubstituteDigitRuns).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool undoThreeCutStretch(Session& s, UiPort& ui, Text& text);

// Whether the gate of step 2 lets UndoInsertNumber run on `text`.
bool numberGateOpen(Session& s, const Text& text);

} // namespace korimaru

#pragma once

// The decrypt core's undo of the shuffle-and-shift rounds
// (cipher/encode/ShuffleShift.h): as many outer rounds, each (after a pump)
// undoing the digit shift over every position (the fixed digit back to R,
// every other less the step), then the inner rounds from g0 up to Len +
// RoundBias + KeyOffset (each an un-reversing move, a rotation and an
// un-reversing move bringing the last hc characters to the front), and at the
// end the text reversed. Every pump point and stop test is passed; a stop
// gives the empty text.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// RelayUndoInsertFormattedGroup and a stop test: false on a stop.
bool undoFormattedGroup(Session& s, UiPort& ui, Text& text);

// False when a stop ended it (the text is then to be dropped).
bool unshuffleShiftRounds(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

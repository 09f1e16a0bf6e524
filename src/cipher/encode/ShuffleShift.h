#pragma once

// The encrypt core's shuffle-and-shift rounds, after the derived-key
// insertion: the text is reversed; then outer rounds from m0 up to two walk
// digits + RoundBias + KeyOffset + NumberByteA, each (after a pump) running
// inner rounds from j0 up to Len + RoundBias + KeyOffset (each a reverse-move,
// a rotation and a reverse-move, every cut keeping all characters), then a
// digit shift over every position (below the threshold a digit gains the
// step, any other becomes the fixed digit).
//
// Inner rounds are one fixed rearrangement, run as its power; the shift maps
// each character by itself. Every pump point and stop test of the loops is
// passed (transforms/rounds/RoundPower.h). A stop gives the empty text.
//
// cipher/decode/UnshuffleShift.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool shuffleShiftRounds(Session& s, UiPort& ui, Text& text);

// The formatted group that follows the rounds (RelayInsertFormattedGroup).
void insertFormattedGroup(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

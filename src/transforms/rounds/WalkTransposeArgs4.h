#pragma once

// WalkTransposeArgs4, the decrypt side of the encrypt core's closing cut
// rounds: rounds from |a walk digit - 4| up to a three-digit walk number +
// count + byte (32-bit sums), each letting the window process its messages
// and making two moves, each the last r characters (reversed in the first) in
// front of the first Len - d: the un-reversing move only while its guard digit
// is above `count`, then the rotation. The decrypt core passes 0 and the key
// code's length, so, with the generated constants (ClosingWalks.h), it runs
// as many rounds as the closing cut rounds; its moves use their two cut values
// and its guard is open for the count 0, so a round undoes one closing round.
// The rounds run as the permutation's power, with every round's pump and stop
// test (RoundPower.h).
//
// A stop gives the empty text. Nothing is trapped: a text shorter than a move
// raises InvalidArgument, an overflowing bound Overflow.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text WalkTransposeArgs4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t byte);

} // namespace korimaru

#pragma once

// UnshuffleRounds4, the decrypt side of ShuffleRounds4: rounds from a walk
// value (never negative) up to Len + RoundBias + KeyOffset + count + byte1 +
// byte2 (32-bit sums, the length taken once), each letting the window process
// its messages and making four moves, each the last r characters (reversed in
// moves 2 and 4) in front of the first Len - d: move 1 only while its gate
// digit is above `count`, then moves 2, 3 and 4. The decrypt core passes 0, 0
// and the key code's length, so its bound is the shuffle's and, with the same
// first round, it runs as many rounds.
//
// With the generated constants (ClosingWalks.h) move m uses both counts of
// shuffle cut 5 - m and the gate is open for the count 0: a round undoes one
// shuffle round exactly, and the rounds run as the permutation's power, with
// every round's pump and stop test (RoundPower.h).
//
// A stop gives the empty text. Nothing is trapped: a text shorter than a move
// raises InvalidArgument, an overflowing bound Overflow.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text UnshuffleRounds4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t byte1,
                      uint8_t byte2);

} // namespace korimaru

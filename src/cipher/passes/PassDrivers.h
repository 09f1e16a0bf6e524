#pragma once

// The encrypt pass driver and its mirror, the decrypt pass driver: the last
// stage of the encrypt road before the output compaction, and the first
// after its inverse on the decrypt road.
//
// EncryptPasses, on the strength letter followed by the encrypt core's output:
//   1. k = key length + a walk; L = the length of the key digit string;
//   2. rotations right by k (one per step, from a walk to NumberByteB +
//      SetupByteA), the two-stream split, a reversal, rotations right by k
//      again (to Len + SetupByteA + NumberByteA + NumberByteB), the split
//      again and the five-cut shuffle;
//   3. substitution rounds F to E, each applying table SubstTableNo, which
//      starts at SubstTableStart and moves by A = ParamByteA + ParamByteB, by
//      L, by B = KeyOffset + RoundBias + SetupByteA and by C = SetupByteB,
//      each at its own walk-given round.
// DecryptPasses runs the inverse of every step in the reverse order; its
// rounds set the same table numbers, backwards, as absolute numbers from
// SubstTableStart. The walks (cipher/generated/PassDriversWalks.h) are
// planned so that it undoes EncryptPasses for every key code: 18 rounds, the
// moves in the order A, L, B, C, every move upwards (so A is only ever added,
// in 32 bits, whatever ParamByteA + ParamByteB is).
//
// Both read the key code from the session's snapshot of the key box, blanks
// included, untrimmed. Each sum has a fixed width, so one out of range raises
// rather than wraps into another table or rotation: NumberByteB + SetupByteA
// and B are byte sums (Overflow above 255; the key-code setup keeps them in
// range), the encrypt side's threshold H is held in 16 bits, everything else
// is 32-bit. The rotation loops test no stop flag; the rounds test both after
// each table.
//
// A stop: wherever a stage returns the empty text because of a stop, the
// driver returns the empty text at once instead of handing it to a rotation
// or the shuffle (which would raise); the command then takes its stop path.
// A stop in the shuffle is the exception: the rounds take its empty text as
// they take any, so SubstTableNo is set to SubstTableStart, the first round
// runs (one pump, its move, its table on nothing) and ends on the stop.
// So after a stop EncryptPasses leaves SubstTableNo at the number of the
// last round that ran, or as it was when the stop came before the shuffle;
// DecryptPasses sets it from SubstTableStart before any stop is looked at,
// and its rounds always run at least their first round.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Takes the strength letter followed by the encrypt core's output. After a
// stop in the rounds it returns the text with the rounds so far.
Text EncryptPasses(Session& s, UiPort& ui, const Text& text);

// Takes the text whose compaction was undone; gives it back with the strength
// letter in front. A stop ends its rounds and it leaves with the empty text
// the next stage gives for the stop; only a stop during the last rotation
// loop, which tests none, leaves it with the whole text.
Text DecryptPasses(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

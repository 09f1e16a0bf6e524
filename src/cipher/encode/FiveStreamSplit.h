#pragma once

// The encrypt core's five-stream split, after the formatted group: a counter
// that starts at c0 gains the step s at every position from p0 on and, at the
// first of the triggers K1..K5 it equals, deals that position's run of Lk
// characters to stream k (the fifth sets it back to 0; a position that meets
// no trigger is dealt nowhere); streams 1, 3 and 5 that are not empty then
// take the stream digit shift (ShiftStreamDigits: from k0 on, a digit below
// the threshold H gains s, any other becomes c); the result is S1, S2
// reversed, S3, S4 reversed, S5.
//
// With the generated constants (FiveStreamWalks.h) position p goes to stream
// ((p - 1) Mod 5) + 1 and the shift is +1 modulo 10 on every digit, so a digit
// text keeps its length. One pump per dealt position and per shifted
// character, with a stop test after each (passed in bulk); a stop gives the
// empty text.
//
// cipher/decode/FiveStreamMerge.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool splitFiveStreams(Session& s, UiPort& ui, Text& text);

// The number rounds that follow the split (RelayInsertNumberRounds), then a
// stop test, so that the empty text of a stopped worker never reaches the
// next stage: false on a stop.
bool insertNumberRounds(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

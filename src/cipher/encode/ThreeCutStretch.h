#pragma once

// The encrypt core's stretch between the number rounds and the held digit:
//
//   1. SubstituteDigitRuns (RelaySubstituteDigitRuns), then a stop test;
//   2. the three-cut rounds, when a - b (two walk digits) is below the text's
//      length: from |c - d| up to Len + RoundBias + KeyOffset, each round
//      making a reverse-move, a rotation and a reverse-move, cut m taking the
//      first ym characters behind the last Len - xm (xm = ym: no character is
//      lost); a stop test after every round;
//   3. InsertNumber (RelayInsertNumber);
//   4. SplitTwoStreams (RelaySplitTwoStreams), then a stop test.
//
// Every round is the same rearrangement, so the rounds run as its power, with
// every round's pump and stop test. With the generated constants the gate is
// open for every text.
//
// cipher/decode/ThreeCutUndo.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended the stretch (the text is then to be dropped).
bool threeCutStretch(Session& s, UiPort& ui, Text& text);

// The three-cut rounds of step 2 alone (false when a stop ended them).
bool threeCutRounds(Session& s, UiPort& ui, Text& text);

// How many rounds step 2 runs on a text of `length` characters (0 when the
// gate is shut or the first round lies above the bound).
int64_t threeCutRoundsFor(Session& s, int32_t length);

} // namespace korimaru

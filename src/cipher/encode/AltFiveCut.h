#pragma once

// The encrypt core's alternate-digit stretch: while DigitsLongAlt stands in
// for DigitsLong (cipher/CoreFrame.h), the text is reversed, run through the
// five-cut rounds and reversed again:
//
//   FiveCutTerm E and the first round k0 are walk differences (not made
//   absolute); the rounds run from k0 up to Len + RoundBias + KeyOffset + E +
//   NumberByteB + NumberByteA, each making five cuts: rotation, reverse-move,
//   rotation, reverse-move, rotation, cut c taking the first hc characters
//   behind the last Len - tc (hc = tc: no character is lost).
//
// Every round is the same rearrangement, so the rounds run as its power, with
// every round's pump and stop test. DigitsLong is back in force on every exit.
//
// transforms/rounds/WalkTransposeRounds1.h undoes it (cipher/decode/
// AltFiveCutUndo.h).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended the stretch (the text is then to be dropped).
// `fiveCutTerm` gets E, which the next stage's slice counts from.
bool encodeAltFiveCut(Session& s, UiPort& ui, Text& text, int32_t& fiveCutTerm);

} // namespace korimaru

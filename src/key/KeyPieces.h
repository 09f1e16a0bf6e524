#pragma once

// The key pieces.
//
// KeyPiecesA reads two characters of the key code (at walk-given positions)
// and sets KeyPiece1 and KeyPiece2 (the last characters of their codes'
// decimal texts), KeyPiece3 and KeyPiece4 (each code plus a shift, written in
// decimal, read backwards - a trailing "-" making it negative - and written
// through a pattern) and RoundBias (two digit sums of KeyPiece3 and KeyPiece4,
// each lowered by a fixed amount above a fixed limit, added as bytes).
// Returns 1.
//
// KeyPiecesB cuts the setup's side text: KeyPiece5 is a run of it,
// KeyPiece6 the text less its first characters, and the result the decimal
// text of a number piece read backwards times a factor.
//
// Every constant is a walk (key/generated/KeyPiecesWalks.h). Neither pumps,
// tests a flag or traps: an empty run for a key code too short, a byte sum
// out of range, a negative cut raise.

#include "runtime/Session.h"

#include <cstdint>

namespace korimaru {

uint8_t KeyPiecesA(Session& s, const Text& key);
Text KeyPiecesB(Session& s, const Text& sideText);

// KeyPiecesB's plain relay chain of 19 links.
Text RelayKeyPiecesB(Session& s, const Text& sideText);

// The number a decimal text spells read backwards, a "-" at its end making it
// negative: 120 gives 21, -45 gives -54, 12300 gives 321 (KeyPiecesA's
// step 3). The text is a number's decimal text.
double reversedNumber(const Text& decimal);

} // namespace korimaru

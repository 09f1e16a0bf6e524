#pragma once

// WalkDigitShift, a stage of the key-code setup: one character for every
// position from its start to the end of a digit text. A digit below the shift
// threshold becomes the first character of the digit plus the shift amount,
// any other digit the first character of the fill number. A character that is
// not a digit (the fetch reads it strictly) raises TypeMismatch.
//
// With the generated constants (WalkDigitShiftWalks.h) the start is 1, the
// threshold 9, the shift 1 and the fill character "0": every digit d becomes
// d + 1 modulo 10, a permutation of the digits.
//
// One message pump at the start of every position, a stop test after it; a
// stop gives the empty text. Nothing is trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text WalkDigitShift(Session& s, UiPort& ui, const Text& text);

// The plain relay chain of 19 links into it.
Text RelayWalkDigitShift(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

#pragma once

// SubstituteDigits: the encrypt side's keyed digit substitution. From its
// start position to the end it takes a piece of the text at every position
// and appends the output of the first of ten cases whose key (a number,
// compared as its decimal text) equals the piece, or the piece itself. Before
// it, a warm-up of twelve rounds draws decoy digit runs (DecoyDigitRun) and
// throws them away. UnsubstituteDigits undoes it.
//
// With the generated constants (DigitSubstWalks.h) the start is 1, every
// piece one character and the ten keys the ten digits: the stage maps every
// digit through a permutation with no fixed digit and keeps every other
// character, so the text keeps its length.
//
// One message pump in every warm-up round and at the start of every round,
// a stop test after every round; a stop gives the empty text. Nothing is
// trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text SubstituteDigits(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

#pragma once

// UnveilStage1: the first unveiling stage. It splits the text at a keyed
// point, reverses the first part (R) and keeps the rest (P), then, for every
// position i from `first` to `last`, appends a piece of R and then a piece of
// P, both beginning at i, of keyed lengths. Two tests on the text's length
// pick the split formula and the kind of the rounds; every number comes from
// walks over the key (UnveilStage1Walks). The characters are moved, never
// looked at.

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// Neither `text` nor `key` is changed. Lets the window process its messages
// once per round and returns the empty text when QuitRequested is set at the
// end of a round. Raises (traps nothing): a walk position below 1 or a bad
// cut (InvalidArgument), a divisor of 0 (DivisionByZero), an overflow.
Text UnveilStage1(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage1Walks& walks = builtInUnveilData().Stage1);

} // namespace korimaru

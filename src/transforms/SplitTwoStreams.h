#pragma once

// The two-stream split: a keyed transposition of a text. Position by position
// from a start position, the piece of text at each position goes to the
// matching stream when the position leaves a given remainder modulo a
// modulus, else to the other stream; the result is the other stream reversed,
// followed by the matching stream. The start position, the piece length, the
// modulus and the remainder are walks over the hidden digit strings
// (transforms/generated/SplitMergeWalks.h): the text steers the split only
// through its length, and MergeTwoStreams undoes it for every length.
//
// With the generated constants the split deals from position 1, one character
// per position, by parity: "abcdefg" becomes "gecabdf" (odd positions
// reversed, then even positions).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// One message pump at the start of every round (position) and a stop test at
// its end; a stop makes it return the empty text. Traps nothing: a walk error
// (or a start position below 1 with a round to run) rises to the caller.
Text SplitTwoStreams(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

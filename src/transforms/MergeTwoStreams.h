#pragma once

// The inverse of the two-stream split (SplitTwoStreams): it cuts the text at a
// split point worked out from its length, reverses the part before the cut
// (the head), keeps the part after it (the tail), and rebuilds the text round
// by round, round i appending the run of the head at position i and then the
// run of the tail at position i. Every constant is a walk over the hidden
// digit strings (transforms/generated/SplitMergeWalks.h); with the generated
// ones the split point is half the length rounded up and every run is one
// character, so MergeTwoStreams(SplitTwoStreams(t)) = t for every text t:
// "gecabdf" becomes "abcdefg".

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// One message pump at the start of every round and a stop test at its end; a
// stop makes it return the empty text. Traps nothing: a split point beyond the
// text, a run start below 1 or a walk error rises to the caller.
Text MergeTwoStreams(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

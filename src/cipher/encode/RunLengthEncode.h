#pragma once

// RunLengthEncode: the encrypt core's first stage, the marked-run coding.
// Each run of equal characters is written as plain copies (2 up to a
// walk-given bound), as a coded run (U+0008, the character, the run's length
// in decimal, U+0008) when longer, or as the single character. The decrypt
// core's last stage (cipher/decode/ExpandMarkedRuns.h) reads the coded runs
// back; plain copies and single characters need no undoing.
//
// With the generated constants (CoreOpeningWalks.h) the scan starts at 1 and
// compares each character with the next, the count starts and restarts at 1
// and steps by 1, so a run's count is its length; a run of one character is
// written once, a run of 2..RunPlainHigh as itself, a longer one coded. The
// last run is judged with its own (equally planned) constants.
//
// One message pump at the start of every round; a stop flag found set at the
// end of any round but the last gives the empty text. Nothing is trapped.
//
// RelayRunLengthEncode: the plain relay chain of 199 links into it.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text RunLengthEncode(Session& s, UiPort& ui, const Text& text);

inline constexpr RelayChain RelayRunLengthEncodeChain = RelayChain::plain(199);
Text RelayRunLengthEncode(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

#pragma once

// SubstituteDigitRuns and UnsubstituteDigitRuns, with their plain relay
// chains (19 links into the substitution, 199 into its undo).
//
// SubstituteDigitRuns: from its start position to the end, at every position
// it reads the run of the next RunLength characters as a number and appends
// the output of the first of ten cases whose key equals it: one DigitsLong
// digit (cases 1-9; cases 2 and 4 only when their guard is above 0) or the
// decimal text of a DigitSetA digit (case 10); a run that meets no key adds
// nothing. UnsubstituteDigitRuns: at every position from its start, the first
// character of a fetch read as a number (a blank or non-digit reads 0) is
// compared with ten comparands; the first equal one appends its DigitsLong
// run, none appends nothing.
//
// With the generated constants (ThreeCutWalks.h) both start at 1 and read one
// character a position: every digit d becomes RunsImage<d> (a permutation with
// no fixed digit) and comes back. A character that is not a digit reads 0.
//
// One pump a position, a stop test after it (passed in bulk); a stop gives the
// empty text. Nothing is trapped.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text SubstituteDigitRuns(Session& s, UiPort& ui, const Text& text);
Text UnsubstituteDigitRuns(Session& s, UiPort& ui, const Text& text);

inline constexpr RelayChain RelaySubstituteDigitRunsChain = RelayChain::plain(19);
inline constexpr RelayChain RelayUnsubstituteDigitRunsChain = RelayChain::plain(199);

Text RelaySubstituteDigitRuns(Session& s, UiPort& ui, const Text& text);
Text RelayUnsubstituteDigitRuns(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

#pragma once

// InsertNumber, with its plain relay chain of 199 links, and UndoInsertNumber
// (called directly by the decrypt core, behind a gate of its own).
//
// InsertNumber: when a test field of the text reads at least a threshold, the
// number of a value field less an offset, formatted with a pattern of five
// joined numbers (DigitPatternFormat), goes in between the first a and the
// last Len - b characters. UndoInsertNumber: the text becomes its first
// HeadLength characters, the number of a field plus a shift written through a
// pattern, and the text behind TailCut.
//
// With the generated constants (ThreeCutWalks.h) the insertion always writes
// a five-digit group after a characters (b = a), and the undo rewrites the
// five characters behind it in place and skips the group: a digit text of at
// least a + 5 characters comes back. No loop, no pump; nothing is trapped.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text InsertNumber(Session& s, const Text& text);
Text UndoInsertNumber(Session& s, const Text& text);

inline constexpr RelayChain RelayInsertNumberChain = RelayChain::plain(199);

Text RelayInsertNumber(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

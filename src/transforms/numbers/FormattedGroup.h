#pragma once

// InsertFormattedGroup and UndoInsertFormattedGroup, with their plain relay
// chains of 199 links.
//
// InsertFormattedGroup: when a test run of the text reads at least a
// threshold, the number of a value run less k, formatted with a pattern of
// five joined numbers (DigitPatternFormat), goes in between the first a and
// the last Len - b characters. UndoInsertFormattedGroup: when its guard field
// reads at least its limit, the text becomes its first HeadLength characters,
// the number of a field plus a shift written through a pattern, and the text
// behind TailCut.
//
// With the generated constants (FormattedGroupWalks.h) the insertion always
// writes "00000" after a characters (b = a), and the undo rewrites the five
// characters behind it in place and skips the group: a digit text of at least
// a + 5 characters comes back. No loop, no pump; nothing is trapped.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text InsertFormattedGroup(Session& s, const Text& text);
Text UndoInsertFormattedGroup(Session& s, const Text& text);

inline constexpr RelayChain RelayInsertFormattedGroupChain = RelayChain::plain(199);
inline constexpr RelayChain RelayUndoInsertFormattedGroupChain = RelayChain::plain(199);

Text RelayInsertFormattedGroup(Session& s, UiPort& ui, const Text& text);
Text RelayUndoInsertFormattedGroup(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

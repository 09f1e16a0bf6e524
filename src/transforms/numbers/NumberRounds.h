#pragma once

// InsertNumberRounds and UndoInsertNumberRounds, with their plain relay chains
// (19 links into the forward, 199 into the undo).
//
// InsertNumberRounds runs rounds A..RoundBias + W + KeyOffset. A round puts
// the number Q in front of the text (Q chosen by the last n digits of
// NumberByteA among four case numbers, or those digits themselves), writes the
// first m characters' number times f through the pattern P in place of the
// first k characters, and makes three cuts (a reverse-move, a rotation and a
// reverse-move, each the last Len - a characters followed by the first b).
//
// UndoInsertNumberRounds runs as many rounds, each three moves (the last r
// characters, reversed in moves 1 and 3, in front of the first Len - w), the
// number of the first h characters divided by m written through its pattern
// in place of the first g characters, and the first t characters dropped.
//
// With the generated constants (NumberRoundsWalks.h) Q is one digit, the head
// is eight digits doubled and written back with eight, and every cut keeps
// all characters: a digit text of at least 8 characters comes back from the
// undo. Both pump once per round and return the empty text when a stop flag is
// found set after a round; nothing is trapped.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text InsertNumberRounds(Session& s, UiPort& ui, const Text& text);
Text UndoInsertNumberRounds(Session& s, UiPort& ui, const Text& text);

// How many rounds each runs for the session's RoundBias and KeyOffset (0 when
// its start lies above its bound).
int64_t insertNumberRoundCount(Session& s);
int64_t undoNumberRoundCount(Session& s);

inline constexpr RelayChain RelayInsertNumberRoundsChain = RelayChain::plain(19);
inline constexpr RelayChain RelayUndoInsertNumberRoundsChain = RelayChain::plain(199);

Text RelayInsertNumberRounds(Session& s, UiPort& ui, const Text& text);
Text RelayUndoInsertNumberRounds(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

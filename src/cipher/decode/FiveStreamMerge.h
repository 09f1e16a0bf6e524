#pragma once

// The decrypt core's undo of the five-stream split
// (cipher/encode/FiveStreamSplit.h) and of the number rounds after it.
//
// MergeFiveStreams: q = N / D (rounded down); a text with q <= t is refused
// (the short-text refusal: status line emptied, WrongKeyCount + w,
// "暗号化データが正しくありません。" whatever attempt this is, AbortOrError).
// Otherwise the pieces are cut by the case that r = N Mod D2 picks (pieces 1
// to r one character longer), pieces 2 and 4 reversed back, pieces 1, 3 and 5
// unshifted (UnshiftStreamDigits: from j0 on, the one-character buffer holding
// c' becomes R, any other value v becomes v - s', a minus sign kept), and the
// characters gathered back in dealing order: a counter gains s' each round and
// picks piece 1-4 at G1..G4, piece 5 (and back to G0) otherwise, until the
// text is N long again.
//
// With the generated constants every gather round takes exactly one
// character, so the gather ends after N rounds; a round that takes none
// (constants that cannot gather N characters) is an internal fault, never an
// endless loop. One pump per unshifted character and per gather round, with
// a stop test after each (passed in bulk); a stop gives the empty text.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// RelayUndoInsertNumberRounds and a stop test: false on a stop.
bool undoNumberRounds(Session& s, UiPort& ui, Text& text);

// False when the text was refused or a stop ended it (the text is then to be
// dropped; a refusal has set AbortOrError and counted the wrong key).
bool mergeFiveStreams(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

#pragma once

// TwoDigitCodes, a stage of the key-code setup: by the text's length modulo a
// divisor one of two cases runs (neither: the empty text). Each cuts pieces
// from a first position in steps to a last one; a piece whose number less an
// offset stays below a threshold is kept, any other is written as its number
// less a code offset in two-digit form ("00", "07", "123", "-05"); case B
// appends a tail of the text after every unit.
//
// With the generated constants (key/generated/KeyPiecesWalks.h) every length
// has its case, the pieces are the text's digits one by one, and a digit from
// the case's threshold digit up becomes a two-digit code from 90 up: the
// result is digits only and reads back unit by unit.
//
// One message pump at the start of every round, a stop test after it; a stop
// gives the empty text. Nothing is trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text TwoDigitCodes(Session& s, UiPort& ui, const Text& text);

// Its plain relay chain of 19 links.
Text RelayTwoDigitCodes(Session& s, UiPort& ui, const Text& text);

// The two-digit form of a whole number: at least two digits, a negative
// number as "-" and the two-digit form of its magnitude.
Text twoDigitForm(int32_t n);

} // namespace korimaru

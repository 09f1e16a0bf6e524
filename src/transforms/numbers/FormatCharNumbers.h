#pragma once

// FormatCharNumbers, a stage of the key-code setup: one of three cases by the
// text's length modulo a divisor; the case's loop visits positions from its
// start to its end in its steps and writes, for each, the character there (a
// blank past the end) or, when the character's value less F reaches the
// threshold T, its value less G through a three-digit pattern; cases 2 and 3
// append a tail of the text after every unit. A length whose remainder names
// no case gives the empty text.
//
// With the generated constants (FormatCharNumbersWalks.h) every remainder has
// its case, every case visits every character and has no tail, and a digit
// from the case's threshold digit up becomes a three-digit unit that begins
// with a digit never copied: a digit text comes out as a digit text that can be
// read back unit by unit.
//
// One message pump at the start of every round and a stop test after it; a
// stop gives the empty text. Nothing is trapped: a divisor of 0, an index
// below 1, a negative slice or tail length rise to the caller.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text FormatCharNumbers(Session& s, UiPort& ui, const Text& text);

// The reversing relay chain of 10 links (links 1 and 10 reverse) into it.
Text RelayFormatCharNumbers(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

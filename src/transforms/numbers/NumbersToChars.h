#pragma once

// NumbersToChars: undoes CharsToNumbers. From the chunk start, in steps of the
// chunk step, it reads chunks of the chunk width, subtracts the code offset
// from each chunk's number and appends the character of that signed code
// (-32768..-1 stand for U+8000..U+FFFF). With the generated constants the
// start is 1, step and width 5 and the offset CharsToNumbers' O + 6, so it
// gives back every text CharsToNumbers wrote.
//
// One message pump at the start of every round and a stop test after it; a
// stop gives the empty text. Nothing is trapped: a code outside
// -32768..65535, a chunk start below 1 or a negative width raise.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text NumbersToChars(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

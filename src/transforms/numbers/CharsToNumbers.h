#pragma once

// CharsToNumbers: every character of a text as a fixed-width decimal number.
// Each UTF-16 unit's signed code c becomes the decimal text of c + O + 6
// written through a digit pattern; NumbersToChars cuts the chunks back and
// subtracts O + 6 again. With the generated constants (CharNumbersWalks.h)
// the pattern is "00000" and O + 6 lies in 32768..67232, so every code of
// -32768..32767 gives exactly five digits, from the first character on.
//
// One message pump at the start of every round and a stop test after it; a
// stop gives the empty text. Nothing is trapped: a walk error, a first
// position below 1, an offset sum out of 32 bits rise to the caller.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text CharsToNumbers(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

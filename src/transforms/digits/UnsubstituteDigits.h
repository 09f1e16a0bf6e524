#pragma once

// UnsubstituteDigits: undoes SubstituteDigits. Unless its entry guard is 0 or
// less (then the result is the empty text), it examines every position from
// its start: the character there (fetched into a one-character field) is
// compared, as a character, with ten comparand digits; the first equal case
// appends its replacement (cases 1, 6 and 9 only while their guard is above
// 0), and a character equal to no comparand is appended itself.
//
// With the generated constants the start is 1, the comparands the ten digits
// and the replacements the inverse of SubstituteDigits' permutation, every
// guard open: it gives back every text SubstituteDigits wrote.
//
// One message pump at the start of every position, a stop test after it; a
// stop gives the empty text. Nothing is trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text UnsubstituteDigits(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

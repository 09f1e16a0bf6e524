#pragma once

// The plain-text repetition check of the encrypt command: a text longer than
// 8 characters in which one character occurs more than Int(n / 2) +
// Int(n / 6) times is too repetitive to encrypt safely. Characters are
// compared exactly (case, width and kana form count), and the separators and
// characters of phrase tokens count like any others, since the command checks
// the packed text.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// Sets `tooMany` to 1 when `text` is too repetitive, else to 0. Counts the
// character of every position, first to last, over the whole text, letting
// the window process its messages once before each (never for a text of 8
// characters or fewer); the first character over the threshold ends the scan
// with 1, a stop requested meanwhile ends it with 0. Clears the status line
// when AbortOrError is set at its end.
void CheckRepeatedChars(Session& s, UiPort& ui, const Text& text, uint8_t& tooMany);

} // namespace korimaru

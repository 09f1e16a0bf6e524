#pragma once

// BuildCharLists: the four orders of the code alphabets, CharListA-CharListD,
// joined from their stored pieces into the session's tables, where they also
// serve as the hidden data window's lists (one character per item, with a
// reverse index).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// The lists hold 7,240 items each. The fill lets the window process its
// messages once per item (7,240 times) and tests no stop flag: once started it
// always runs to its end. Raises nothing.
void BuildCharLists(Session& s, UiPort& ui);

} // namespace korimaru

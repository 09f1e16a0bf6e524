#pragma once

// The substitution dispatch: the only road from the pass drivers to the 999
// substitution tables. The driver sets SubstTableNo, calls a dispatcher and
// takes its result as its working text; table k serves exactly the number k,
// and every other number (0, negative, 1000 and above) passes the text
// through unchanged, on both roads, so such a round is a null step.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Table SubstTableNo forward. Lets the window process its messages once before
// it looks at the number, whatever the number and the text.
Text ApplySubst(Session& s, UiPort& ui, const Text& text);

// Table SubstTableNo inverse: undoes ApplySubst under the same number. It
// processes no messages of its own (the table does, once per character).
Text ApplySubstInverse(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

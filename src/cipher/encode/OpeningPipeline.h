#pragma once

// The encrypt core's opening stretch: marked-run coding, the three opening
// key-code transpositions, the code-alphabet passes StrengthLevel asks for and
// the common tail, which leaves a text of decimal digits at every strength.
//
//   marked-run coding; mix 2; transpose 1; mix 1
//   strength 2: pass A; 3: A, B; 4: A, B, C (none at any other strength)
//     A: to numbers; reverse; substitute; split; transpose 2; to alphabet A
//     B: to numbers; substitute; reverse; split; transpose 2; to alphabet B
//     C: to numbers; reverse; split; substitute; transpose 2; to alphabet C
//   reverse; split; reverse; to numbers; mix 1; transpose 1
//   strength 2-4: substitute; to alphabet D; to numbers
//
// The decrypt core undoes it in cipher/decode/OpeningUndo.h.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended the stretch (the text is then to be dropped).
bool encodeOpening(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

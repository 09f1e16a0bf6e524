#pragma once

// MarkRuns, members 1-3 of the encrypt core's run marking: a run of one
// character longer than the member's threshold becomes two characters, the
// member's marker k (k = the run's length - RunBase) and the character.
//
//   guard: a text of MinLen characters or fewer (member 3: the empty text)
//          passes unchanged;
//   scan:  from the first position, the run of the character there is
//          measured up to RunCap characters; a run longer than RunThreshold
//          is written as its marker and the character and the scan goes on
//          behind it; otherwise the character is copied and the scan goes on
//          with the next position (whose run is measured afresh). A run
//          longer than RunCap is written as several groups.
//
// The text that reaches a member holds none of its own markers (they are
// outside CipherAlphabet and the held-digit letters; cipher/RunMarkMembers.h):
// a text that did could not be told from a marked one, so that is an internal
// fault here rather than a text passed on unchanged, which would decrypt
// wrongly.
//
// One pump per position and one per step of the run measurement, the stop
// test after each position (passed in bulk, as the loop passes them). False
// when a stop ended it (the text is then to be dropped).

#include "cipher/RunMarkMembers.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

bool markRuns(Session& s, UiPort& ui, Text& text, RunMarkMember member);

} // namespace korimaru

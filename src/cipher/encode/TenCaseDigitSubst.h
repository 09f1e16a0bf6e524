#pragma once

// The encrypt core's ten-case digit substitution, right after its
// alternate-digit stretch: the text is reversed, then from the first position
// to the end every character (the first of a slice of FiveCutTerm plus a walk
// term characters, through a one-character buffer) is read as a number and
// compared with ten walk values in order; the first equal one appends the
// decimal text of its output, none appends nothing. One pump per position, a
// stop test after it.
//
// With the generated constants (TenCaseWalks.h) the ten compare values are the
// ten digits and the outputs their TenCaseImage: a digit text keeps its length
// and WalkDigitSubst1 (transforms/digits/) maps every digit back.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool tenCaseDigitSubst(Session& s, UiPort& ui, Text& text, int32_t fiveCutTerm);

} // namespace korimaru

#pragma once

// The encrypt core's ten-case digit substitution, right after its
// alternate-digit stretch: it first computes its seven small numbers
// (SmallNumberTexts.h), reverses the text, then from the first position to the
// end reads every character (the first of a slice of FiveCutTerm plus a walk
// digit plus a small-number sum characters, through a one-character buffer) as
// a number and compares it with ten walk values in order; the first equal one
// appends the decimal text of its output, none appends nothing. One pump per
// position, a stop test after it; the small numbers are emptied at the end.
// Outputs 1-6 and 8 are sums of small numbers, 7, 9 and 10 a walk digit plus
// such a sum.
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

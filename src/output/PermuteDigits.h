#pragma once

// The digit permutation of the expiry header: every character of the text is
// read as a digit ("0"-"9"; any other character, the full-width digits
// included, reads as 0) and replaced by that digit's image under the fixed
// permutation DigitPermutation (core/generated/DigitPermutation.h). The result
// is a text of ASCII digits as long as the argument.
//
// One message pump per character, before it is read; the stop flags are tested
// after every character, and a stop ends the call with the empty text. Never
// fails. The system holds no inverse: the encrypt side writes no header.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text PermuteDigits(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

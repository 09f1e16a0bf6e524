#pragma once

// WalkDigitSubst1: the decrypt side's walk digit substitution, which undoes
// the encrypt core's ten-case digit substitution. From its start position to
// the end it reads the character at every position as a number (a character
// that is not a digit reads 0) and appends the decimal text of the case digit
// of the first of ten cases whose comparand equals that number; a character
// that matches no case is left out.
//
// With the generated constants (WalkDigitSubstWalks.h) the start is 1, the
// comparands the ten digits and the case digits the inverse of the encrypt
// core's permutation (TenCaseImage): every character gives one digit.
//
// One message pump at the start of every position, a stop test after it; a
// stop gives the empty text. Nothing is trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text WalkDigitSubst1(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru

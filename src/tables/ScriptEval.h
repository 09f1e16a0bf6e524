#pragma once

// The script engine's expression evaluation (`Eval`): korimaru's own small
// evaluator of the arithmetic its stored key expressions use.
//
// Grammar (blanks U+0020 and tabs may stand between any two tokens):
//
//   expression := term { ("+" | "-") term }
//   term       := factor { "*" factor }
//   factor     := ("+" | "-") factor | number | "(" expression ")"
//   number     := digits [ "." digits ] | "." digits
//
// Operators of one level go from left to right; "*" binds tighter than "+"
// and "-", a sign tighter than "*". Arithmetic is in double precision.
//
// Errors (RuntimeError):
//  - InvalidArgument for any text that is not such an expression: the empty
//    text, an unknown character, an operator without its operand, an
//    unbalanced bracket, text after the expression, brackets nested deeper
//    than kMaxEvalDepth;
//  - Overflow for a number beyond the double range, FloatingPoint for a step
//    whose result leaves it.
//
// The value turns into text by the one decimal text rule (numberText).

#include "runtime/Text.h"

namespace korimaru {

// Brackets and signs nested deeper than this are refused (no stored
// expression comes near it; it keeps a hostile text from exhausting the stack).
inline constexpr int kMaxEvalDepth = 200;

double Eval(TextView expression);

} // namespace korimaru

#pragma once

// The arithmetic of the stored key expressions: random expressions over the
// digits 1-9 (a number is one or more of them; there is no 0), "+", "-", "*"
// and brackets, each evaluating to a value the generator chose.

#include "Rng.h"

#include <cstdint>
#include <string>

namespace constgen {

// An expression whose value is `value` (at least 1). Checked with the
// program's own evaluator.
std::u16string expressionFor(int64_t value, Rng& rng);

} // namespace constgen

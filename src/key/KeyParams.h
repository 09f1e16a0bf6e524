#pragma once

// KeyParams: the two round parameters ParamByteA and ParamByteB from the
// setup's processed key string. A window of the string and one of its
// reversal are each summed in runs (the numbers of up to a span of digits
// from every position of a loop), and each sum is reduced to a byte by a
// three-case rule (the whole sum, its two ends, or three pieces, trimmed to
// its last digits when longer than a bound). ParamByteA is written first,
// then ParamByteB.
//
// With the generated constants (key/generated/KeySetupWalks.h) neither sum
// can overflow and each byte is 0-99, so their sum stays within a byte.
//
// Pumps once per round of each summing loop; tests no flag. It traps its own
// run-time errors: it then returns 1 (after a complete run, 0), having written
// what it wrote before the error.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

uint8_t KeyParams(Session& s, UiPort& ui, const Text& keyString);

} // namespace korimaru

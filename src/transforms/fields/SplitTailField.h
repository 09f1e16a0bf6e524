#pragma once

// SplitTailField, a step of the key-code setup: by the text's length modulo a
// divisor, shifted by a base, one of three forms puts the text's last t
// characters into TailField and returns its first L - c + n characters (n the
// length term the setup passes); a length whose value matches no form gives
// the text back and leaves TailField as it was.
//
// With the generated constants (TailFieldWalks.h) every length takes a form,
// and in each form t = c - n: head and tail meet, so the setup, which appends
// TailField behind the rest, loses nothing.
//
// No message pump, no stop test. Nothing is trapped: a divisor of 0, a
// negative tail or head length raise (the tail is stored before the head is
// cut).

#include "runtime/Session.h"

#include <cstdint>

namespace korimaru {

Text SplitTailField(Session& s, const Text& text, int32_t lengthTerm);

} // namespace korimaru

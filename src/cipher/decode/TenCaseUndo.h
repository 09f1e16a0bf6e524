#pragma once

// The decrypt core's undo of the derived-key insertion and of the ten-case
// digit substitution:
//
//   removeDerivedKey: every occurrence of DerivedKey taken out (left to right,
//     not overlapping; the encrypt side made sure there is exactly one), then
//     the text reversed;
//   undoTenCase: WalkDigitSubst1 through its relay chain and a stop test.
//
// The reversal and the one that opens the undo of the five-cut rounds mirror
// the encrypt core's two reversals around the substitution, which treats every
// character by itself.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text removeDerivedKey(const Session& s, const Text& text);

// False when a stop ended it (the text is then to be dropped).
bool undoTenCase(Session& s, UiPort& ui, Text& text);

} // namespace korimaru

#pragma once

// The decrypt core's undoing of the cut-and-mark stretch
// (cipher/encode/CutAndMarkStretch.h), every step in the reverse order:
//
//   UnmarkRuns member 3; WalkTransposeArgs2(KeyLengthByte, 0, 0); merge;
//   UnmarkRuns member 2; WalkTransposeArgs1(KeyLengthByte, 0, 0); merge;
//   KeyUntranspose1; UnmarkRuns member 1; merge; WalkTransposeRounds3
//
// (the merges through RelayMergeTwoStreams, KeyUntranspose1 through
// RelayKeyUntranspose1, WalkTransposeRounds3 through its relay chain). The
// stop flags are tested after every worker, KeyUntranspose1 included, and
// after every position of the unmarking.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool undoCutAndMark(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

} // namespace korimaru

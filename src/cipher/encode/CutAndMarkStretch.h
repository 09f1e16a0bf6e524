#pragma once

// The encrypt core's cut-and-mark stretch, between the code-table coding with
// its held-digit letter and the count-prefix run coding:
//
//   FiveCutRounds1; split; MarkRuns member 1; KeyTranspose1; SwitchDigit;
//   split; FiveCutRounds2; MarkRuns member 2; split; FiveCutRounds3;
//   MarkRuns member 3
//
// (the splits through RelaySplitTwoStreams, KeyTranspose1 through
// RelayKeyTranspose1; cipher/encode/FiveCutLoops.h, cipher/encode/MarkRuns.h).
// The stop flags are tested after every round, every position and every
// worker, KeyTranspose1 included (it returns its text so far on a stop).
// cipher/decode/CutAndMarkUndo.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool cutAndMarkStretch(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

} // namespace korimaru

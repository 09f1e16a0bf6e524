#pragma once

// The moves of the decrypt side's walk rounds (WalkTransposeRounds1-3,
// WalkTransposeArgs1-2 and 4, UnshuffleRounds4, the undo rounds of
// NumberRounds): each brings the last r characters of the text, as they
// stand (a rotation) or reversed (an un-reversing move), in front of its first
// Len - d characters. With r = d a move keeps every character and undoes the
// encrypt core's cut of the same count.

#include "runtime/DigitWalk.h"
#include "runtime/Session.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <cstdint>

namespace korimaru {

// The last `tail` characters (reversed when asked) in front of the first
// Len - `cut` characters. A cut above the length raises InvalidArgument.
Text tailToFront(const Text& t, int32_t tail, int32_t cut, bool reverse);

// The walks of five moves: move m brings the last tails[m] characters in
// front of the first Len - cuts[m].
struct FiveMoveWalks {
    std::array<const WalkDef*, 5> tails;
    std::array<const WalkDef*, 5> cuts;
};

// One round of five moves: rotation, un-reversing move, rotation,
// un-reversing move, rotation. The walks are read as the round runs, so a
// walk that raises does so only when a round is made.
TextRound fiveMoveRound(Session& s, const FiveMoveWalks& walks);

// The rounds from `start` up to `bound` (none when start > bound) of `round`,
// as runRounds runs them.
Text runRoundsUpTo(Session& s, UiPort& ui, const Text& text, int32_t start, int32_t bound,
                   const TextRound& round);

} // namespace korimaru

#pragma once

// The encrypt side's cut inside a round transform: the last Len - drop
// characters, followed by the first `take` characters (reversed in a
// reverse-move), both pieces taken from the text before the cut. With
// drop = take = m (0 <= m <= Len) it moves the first m characters to the end
// and keeps every character; tailToFront (TailMoves.h) with r = d = m and the
// same kind moves them back. A count past the text takes all of it; a
// negative one (a text shorter than the drop, a negative take) raises
// InvalidArgument. (The cores' own cuts are cipher/CoreStages.h's rotateCut
// and reverseMoveCut, which this layer cannot reach.)

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

Text headToEnd(const Text& t, int64_t drop, int64_t take, bool reverse);

} // namespace korimaru

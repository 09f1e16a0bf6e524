#pragma once

// What the number-field stages share (InsertFormattedGroup, InsertNumber,
// InsertNumberRounds and their undos): a field of the text read as a number,
// and a format pattern joined from the decimal texts of walk values.

#include "runtime/DigitWalk.h"
#include "runtime/Session.h"

#include <array>
#include <span>

namespace korimaru {

using PatternWalks = std::array<const WalkDef*, 5>;

// The decimal texts of the pieces, joined in order.
Text joinedPattern(Session& s, std::span<const WalkDef* const> pieces);

// The number that the field of `text` at the walks' start and length spells
// (0 when it spells none or lies past the end).
double fieldNumber(Session& s, const Text& text, const WalkDef& start, const WalkDef& length);

} // namespace korimaru

/*
 * Evaluates walks into format patterns and field positions for the number stages.
 */
#include "transforms/numbers/NumberField.h"

#include "runtime/Number.h"

namespace korimaru {

Text joinedPattern(Session& s, std::span<const WalkDef* const> pieces) {
    Text pattern;
    for (const WalkDef* piece : pieces) {
        // A piece may add several characters: 0, 0 and 10 join to 0010.
        pattern += numberText(s.walk(*piece));
    }
    return pattern;
}

double fieldNumber(Session& s, const Text& text, const WalkDef& start, const WalkDef& length) {
    return readNumber(mid(text, s.walkInt32(start), s.walkInt32(length)));
}

} // namespace korimaru

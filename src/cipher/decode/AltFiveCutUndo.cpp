/*
 * Undoes the alternate-digit stretch by transposing the reversed text; a stop returns before the
 * second reversal, leaving the intermediate text in place.
 */
#include "cipher/decode/AltFiveCutUndo.h"

#include "transforms/rounds/WalkTransposeRounds1.h"

namespace korimaru {

bool undoAltFiveCut(Session& s, UiPort& ui, Text& text) {
    constexpr uint8_t noExtraRounds = 0;
    text = WalkTransposeRounds1(s, ui, reversed(text), noExtraRounds);
    if (s.stopRequested()) {
        return false;
    }
    text = reversed(text);
    return true;
}

} // namespace korimaru

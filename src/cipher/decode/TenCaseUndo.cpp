/*
 * Two separate undo steps, one for the inserted key and one for the digit substitution.
 */
#include "cipher/decode/TenCaseUndo.h"

#include "transforms/digits/DigitSubstRelays.h"

namespace korimaru {

Text removeDerivedKey(const Session& s, const Text& text) {
    // The key is matched in its stored direction, so the removal comes before the reversal.
    return reversed(removeAll(text, s.DerivedKey));
}

bool undoTenCase(Session& s, UiPort& ui, Text& text) {
    text = RelayWalkDigitSubst1(s, ui, text);
    return !s.stopRequested();
}

} // namespace korimaru

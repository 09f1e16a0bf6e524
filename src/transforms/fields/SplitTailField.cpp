/*
 * Picks a pair of walks, tail and cut, from the text's length, then stores the tail in the session
 * for the caller to use and returns the head.
 */
#include "transforms/fields/SplitTailField.h"

#include "runtime/Number.h"
#include "transforms/generated/TailFieldWalks.h"

namespace korimaru {

Text SplitTailField(Session& s, const Text& text, int32_t lengthTerm) {
    const int32_t n = len(text);
    const double selector =
        checkFinite(s.walk(kWalkTailFieldBase) + modInt32(n, s.walkInt32(kWalkTailFieldDivisor)));
    const WalkDef* tail = nullptr;
    const WalkDef* cut = nullptr;
    // The other two forms leave this at 0, yet the head length below adds lengthTerm in every
    // form.
    int32_t tailTerm = 0; // form 1 adds the length term to its tail
    if (s.walk(kWalkTailFieldCase1) == selector) {
        tail = &kWalkTailFieldTail1;
        cut = &kWalkTailFieldCut1;
        tailTerm = lengthTerm;
    } else if (s.walk(kWalkTailFieldCase2) == selector) {
        tail = &kWalkTailFieldTail2;
        cut = &kWalkTailFieldCut2;
    } else if (s.walk(kWalkTailFieldCase3) == selector) {
        tail = &kWalkTailFieldTail3;
        cut = &kWalkTailFieldCut3;
    } else {
        return text;
    }
    s.TailField = right(text, addInt32(s.walkInt32(*tail), tailTerm));
    // Say the length is 20, the length term 3 and the cut 8: the head is 20 - 8 + 3 = 15
    // characters, so a tail of 5 meets it exactly. A longer tail would overlap the head, a shorter
    // one would drop characters.
    const int32_t head = toInt32(checkFinite(n - s.walk(*cut) + lengthTerm));
    return left(text, head);
}

} // namespace korimaru

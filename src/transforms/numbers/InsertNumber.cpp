/*
 * Places a formatted number between the head and the tail of a text, and removes it again by
 * position. The insertion depends on a test field, but the undo has no such test and changes
 * whatever text it gets. Its caller must therefore know that the insertion took place.
 */
#include "transforms/numbers/InsertNumber.h"

#include "runtime/Number.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/numbers/DigitPatternFormat.h"
#include "transforms/numbers/NumberField.h"

namespace korimaru {

namespace {

const PatternWalks kPiecesEnc = {&kWalkNumInsPiece1, &kWalkNumInsPiece2, &kWalkNumInsPiece3,
                                 &kWalkNumInsPiece4, &kWalkNumInsPiece5};
const PatternWalks kPiecesDec = {&kWalkNumUndoPiece1, &kWalkNumUndoPiece2, &kWalkNumUndoPiece3,
                                 &kWalkNumUndoPiece4, &kWalkNumUndoPiece5};

} // namespace

Text InsertNumber(Session& s, const Text& text) {
    if (fieldNumber(s, text, kWalkNumInsTestStart, kWalkNumInsTestLength) <
        s.walk(kWalkNumInsThreshold)) {
        return text;
    }
    const Text head = left(text, s.walkInt32(kWalkNumInsHead));
    const double value = fieldNumber(s, text, kWalkNumInsFieldStart, kWalkNumInsFieldLength);
    const double number = value - s.walk(kWalkNumInsOffset);
    // The undo skips this group by position, so its width must not vary. A number with more digits
    // than the pattern has places, or a negative one, would lengthen it and move the characters
    // behind it.
    const Text written = DigitPatternFormat(numberText(number), joinedPattern(s, kPiecesEnc));
    const Text tail = right(text, len(text) - int64_t{s.walkInt32(kWalkNumInsCut)});
    return head + written + tail;
}

Text UndoInsertNumber(Session& s, const Text& text) {
    const double field = fieldNumber(s, text, kWalkNumUndoFieldStart, kWalkNumUndoFieldLength);
    const Text head = left(text, s.walkInt32(kWalkNumUndoHead));
    // Reading the field as a number loses its leading zeros, and the pattern has to restore them:
    // 00345 reads as 345, and 00000 writes 00345 again when the shift is 0.
    const Text written = DigitPatternFormat(numberText(s.walk(kWalkNumUndoShift) + field),
                                            joinedPattern(s, kPiecesDec));
    const Text tail = right(text, len(text) - int64_t{s.walkInt32(kWalkNumUndoTailCut)});
    return head + written + tail;
}

Text RelayInsertNumber(Session& s, UiPort&, const Text& text) {
    return relay(RelayInsertNumberChain, text, [&](const Text& t) { return InsertNumber(s, t); });
}

} // namespace korimaru

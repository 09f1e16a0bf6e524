/*
 * Inserts a formatted number into a text at a fixed place, and takes it out again by position.
 * Both directions first read a test field and return the text unchanged when it is too small.
 * Otherwise they join a head, a formatted number and a tail, and the undo relies on the widths the
 * insertion wrote.
 */
#include "transforms/numbers/FormattedGroup.h"

#include "runtime/Number.h"
#include "transforms/generated/FormattedGroupWalks.h"
#include "transforms/numbers/DigitPatternFormat.h"
#include "transforms/numbers/NumberField.h"

namespace korimaru {

namespace {

const PatternWalks kPiecesEnc = {&kWalkGroupPieceEnc1, &kWalkGroupPieceEnc2, &kWalkGroupPieceEnc3,
                                 &kWalkGroupPieceEnc4, &kWalkGroupPieceEnc5};
const PatternWalks kPiecesDec = {&kWalkGroupPieceDec1, &kWalkGroupPieceDec2, &kWalkGroupPieceDec3,
                                 &kWalkGroupPieceDec4, &kWalkGroupPieceDec5};

} // namespace

Text InsertFormattedGroup(Session& s, const Text& text) {
    // A text below the threshold returns without a mark of having been skipped, so the undo's
    // guard has to separate the same texts.
    if (fieldNumber(s, text, kWalkGroupTestStart, kWalkGroupTestLength) <
        s.walk(kWalkGroupThreshold)) {
        return text;
    }
    const double value = fieldNumber(s, text, kWalkGroupValueStart, kWalkGroupValueLength);
    const double k = s.walk(kWalkGroupOffset);
    const Text head = left(text, s.walkInt32(kWalkGroupHeadEnc));
    const Text group = DigitPatternFormat(numberText(value - k), joinedPattern(s, kPiecesEnc));
    // Equal head and cut lengths make this a pure insertion: with both 3, 12345678 and the group
    // 00000 give 1230000045678. A larger cut would lose characters, a smaller one repeat them.
    const Text tail = right(text, len(text) - int64_t{s.walkInt32(kWalkGroupCutEnc)});
    return head + group + tail;
}

Text UndoInsertFormattedGroup(Session& s, const Text& text) {
    if (fieldNumber(s, text, kWalkGroupGuardStart, kWalkGroupGuardLength) <
        s.walk(kWalkGroupGuardLimit)) {
        return text;
    }
    const double field = fieldNumber(s, text, kWalkGroupFieldStartDec, kWalkGroupFieldLengthDec);
    const Text head = left(text, s.walkInt32(kWalkGroupHeadDec));
    // In that example the field is 45678 at position 9; with a shift of 0 it is written back
    // behind the head 123, and a tail cut of 13 skips both the group and the old field.
    const Text written = DigitPatternFormat(numberText(s.walk(kWalkGroupShift) + field),
                                            joinedPattern(s, kPiecesDec));
    const int32_t cut = s.walkInt32(kWalkGroupTailCutDec);
    // A cut of 0 or less skips nothing, so the whole text follows.
    const Text tail = cut <= 0 ? text : right(text, len(text) - int64_t{cut});
    return head + written + tail;
}

Text RelayInsertFormattedGroup(Session& s, UiPort&, const Text& text) {
    return relay(RelayInsertFormattedGroupChain, text,
                 [&](const Text& t) { return InsertFormattedGroup(s, t); });
}

Text RelayUndoInsertFormattedGroup(Session& s, UiPort&, const Text& text) {
    return relay(RelayUndoInsertFormattedGroupChain, text,
                 [&](const Text& t) { return UndoInsertFormattedGroup(s, t); });
}

} // namespace korimaru

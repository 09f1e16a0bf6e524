/*
 * Runs four undo stages over a text through runStages; the number stage is wrapped so that its
 * gate is tested on the text the merge has just produced.
 */
#include "cipher/decode/ThreeCutUndo.h"

#include "cipher/CoreStages.h"
#include "runtime/Number.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/digits/DigitRuns.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/numbers/InsertNumber.h"
#include "transforms/rounds/WalkTransposeRounds2.h"

namespace korimaru {

namespace {

Text undoNumberStage(Session& s, UiPort&, const Text& text) {
    return numberGateOpen(s, text) ? UndoInsertNumber(s, text) : text;
}

} // namespace

bool numberGateOpen(Session& s, const Text& text) {
    const double piece =
        readNumber(mid(text, s.walkInt32(kWalkNumberGateAt), s.walkInt32(kWalkNumberGateLength)));
    // A piece equal to the limit also opens the gate, which an empty piece, read as 0, needs when
    // the limit is 0.
    return s.walk(kWalkNumberGateLimit) <= piece;
}

bool undoThreeCutStretch(Session& s, UiPort& ui, Text& text) {
    return runStages(s, ui, text,
                     {&RelayMergeTwoStreams, &undoNumberStage, &RelayWalkTransposeRounds2,
                      &RelayUnsubstituteDigitRuns});
}

} // namespace korimaru

/*
 * Runs a chain of undo stages on one text, in place, and ends by expanding the marked runs. The
 * stages are lists handed to runStages, which gives false on a stop; the && and || chains then
 * skip whatever follows. StrengthLevel picks the alphabet passes that lie between the two fixed
 * groups of stages.
 */
#include "cipher/decode/OpeningUndo.h"

#include "cipher/CoreStages.h"
#include "cipher/decode/ExpandMarkedRuns.h"
#include "codes/CodeAlphabets.h"
#include "output/KeyTransposeComposite.h"
#include "output/KeyTransposeRelays.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/digits/DigitSubstRelays.h"
#include "transforms/numbers/CharNumberRelays.h"

namespace korimaru {

namespace {

// order is the strength level whose stage order is wanted; 2 and 3 have their own lists, and the
// default is reached here with 4 only.
bool undoPassA(Session& s, UiPort& ui, Text& t, int order) {
    switch (order) {
    case 2:
        return runStages(s, ui, t,
                         {TextToDigitsA, RelayKeyUntranspose2, RelayMergeTwoStreams,
                          RelayUnsubstituteDigits, reverseStage, RelayNumbersToChars});
    // Suppose the unsubstitution maps 1 to 7 and 2 to 5: 12 becomes 75 and, reversed, 57;
    // reversing first gives 21 and then the same 57.
    case 3:
        return runStages(s, ui, t,
                         {TextToDigitsA, RelayKeyUntranspose2, RelayMergeTwoStreams, reverseStage,
                          RelayUnsubstituteDigits, RelayNumbersToChars});
    default:
        return runStages(s, ui, t,
                         {TextToDigitsA, RelayKeyUntranspose2, RelayUnsubstituteDigits,
                          RelayMergeTwoStreams, reverseStage, RelayNumbersToChars});
    }
}

bool undoPassB(Session& s, UiPort& ui, Text& t, int order) {
    if (order == 3) {
        return runStages(s, ui, t,
                         {TextToDigitsB, RelayKeyUntranspose2, RelayMergeTwoStreams,
                          RelayUnsubstituteDigits, reverseStage, RelayNumbersToChars});
    }
    return runStages(s, ui, t,
                     {TextToDigitsB, RelayKeyUntranspose2, RelayMergeTwoStreams, reverseStage,
                      RelayUnsubstituteDigits, RelayNumbersToChars});
}

bool undoPassC(Session& s, UiPort& ui, Text& t) {
    return runStages(s, ui, t,
                     {TextToDigitsC, RelayKeyUntranspose2, RelayMergeTwoStreams,
                      RelayUnsubstituteDigits, reverseStage, RelayNumbersToChars});
}

bool undoAlphabetPasses(Session& s, UiPort& ui, Text& t) {
    switch (s.StrengthLevel) {
    case 2:
        return undoPassA(s, ui, t, 2);
    case 3:
        // The left operand runs first and a stop in it skips the right one, so swapping the
        // operands would undo the passes in the wrong order.
        return undoPassB(s, ui, t, 3) && undoPassA(s, ui, t, 3);
    case 4:
        return undoPassC(s, ui, t) && undoPassB(s, ui, t, 4) && undoPassA(s, ui, t, 4);
    // Strengths outside 2 to 4 have no alphabet pass; this counts as success, and the fixed stages
    // after it still run.
    default:
        return true;
    }
}

} // namespace

bool decodeOpening(Session& s, UiPort& ui, Text& text) {
    if (s.StrengthLevel >= 2 && s.StrengthLevel <= 4 &&
        !runStages(s, ui, text, {RelayNumbersToChars, TextToDigitsD, RelayUnsubstituteDigits})) {
        return false;
    }
    if (!runStages(s, ui, text,
                   {RelayKeyUntranspose1, KeyUntransposeMix1, RelayNumbersToChars, reverseStage,
                    RelayMergeTwoStreams, reverseStage}) ||
        !undoAlphabetPasses(s, ui, text) ||
        !runStages(s, ui, text,
                   {KeyUntransposeMix1, RelayKeyUntranspose1, RelayKeyUntransposeMix2})) {
        return false;
    }
    text = ExpandMarkedRuns(s, ui, text);
    return true;
}

} // namespace korimaru

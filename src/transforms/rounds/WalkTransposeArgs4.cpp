/*
 * Undoes the closing cuts by repeating a guarded un-reversing move and then a rotation. Unlike its
 * sibling transpositions it takes no text length into the bound, so texts of different lengths get
 * the same number of rounds.
 */
#include "transforms/rounds/WalkTransposeArgs4.h"

#include "runtime/Number.h"
#include "transforms/generated/ClosingWalks.h"
#include "transforms/rounds/TailMoves.h"

namespace korimaru {

Text WalkTransposeArgs4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t byte) {
    const int32_t bound = addInt32(addInt32(s.walkInt32(kWalkCloseUndoBound), count), byte);
    const int32_t start = s.walkInt32(kWalkCloseUndoStart);
    const TextRound round = [&](const Text& t) {
        Text u = t;
        // With the guard closed, u stays equal to t and the round is the rotation alone.
        if (s.walk(kWalkCloseUndoGuard) > count) {
            u = tailToFront(u, s.walkInt32(kWalkCloseUndoTail1), s.walkInt32(kWalkCloseUndoCut1),
                            true);
        }
        return tailToFront(u, s.walkInt32(kWalkCloseUndoTail2), s.walkInt32(kWalkCloseUndoCut2),
                           false);
    };
    return runRoundsUpTo(s, ui, text, start, bound, round);
}

} // namespace korimaru

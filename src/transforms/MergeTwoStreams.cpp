/*
 * Rebuilds a text from two streams laid end to end, the first of them reversed. splitPoint finds
 * where they meet from the length alone, and MergeTwoStreams then takes a run from each stream in
 * turn. For "gecabdf" cut at 4, the head "aceg" and the tail "bdf" interleave to "abcdefg".
 */
#include "transforms/MergeTwoStreams.h"

#include "runtime/Number.h"
#include "transforms/generated/SplitMergeWalks.h"

namespace korimaru {

namespace {

// The length of the head: the rule the length's class selects. The walk of
// the other rule is not evaluated.
int32_t splitPoint(Session& s, int32_t n) {
    const double lengthClass = s.walk(kWalkMergeLengthClass);
    const int32_t r = modInt32(n, s.walkInt32(kWalkMergeLengthModulus));
    if (static_cast<double>(r) == lengthClass) {
        return toInt32(intFloor(divide(n, s.walk(kWalkMergeMatchDivisor))));
    }
    const double divisor = s.walk(kWalkMergeOtherDivisor);
    const double addend = s.walk(kWalkMergeOtherAddend);
    // The quotient is rounded down before the addend goes on: 7 with divisor 2 and addend 1 gives
    // 3 + 1 = 4.
    return toInt32(intFloor(divide(n, divisor)) + addend);
}

} // namespace

Text MergeTwoStreams(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = len(text);
    const int32_t boundOffset = s.walkInt32(kWalkMergeBoundOffset);
    const int32_t cut = splitPoint(s, n);
    Text head;
    if (s.walk(kWalkMergeHeadGuard) > static_cast<double>(boundOffset)) {
        head = reversed(left(text, cut));
    }
    // A cut beyond the text makes this negative, and right then raises.
    const int32_t tailLength = subInt32(n, cut);
    const Text tail = right(text, tailLength);
    const int32_t bound = addInt32(cut, boundOffset);

    Text merged;
    merged.reserve(text.size());
    for (int32_t i = s.walkInt32(kWalkMergeStart); i <= bound; i = addInt32(i, 1)) {
        ui.pumpMessages();
        if (modInt32(n, s.walkInt32(kWalkMergeBranchModulus)) == 0) {
            merged += mid(head, i, s.walkInt32(kWalkMergePairedHeadRun));
            merged += mid(tail, i, s.walkInt32(kWalkMergePairedTailRun));
        } else {
            merged += mid(head, i, s.walkInt32(kWalkMergeGuardedHeadRun));
            // The tail can be shorter than the head: with 7 characters cut at 4, round 4 has a
            // head character but no tail character.
            if (i <= tailLength) {
                merged += mid(tail, i, s.walkInt32(kWalkMergeGuardedTailRun));
            }
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return merged;
}

} // namespace korimaru

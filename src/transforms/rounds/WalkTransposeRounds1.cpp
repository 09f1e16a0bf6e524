#include "transforms/rounds/WalkTransposeRounds1.h"

#include "runtime/Number.h"
#include "transforms/generated/AltFiveCutWalks.h"
#include "transforms/rounds/RoundPower.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 5> kTailWalks = {&kWalkRounds1Tail1, &kWalkRounds1Tail2,
                                                  &kWalkRounds1Tail3, &kWalkRounds1Tail4,
                                                  &kWalkRounds1Tail5};
const std::array<const WalkDef*, 5> kCutWalks = {
    &kWalkRounds1Cut1, &kWalkRounds1Cut2, &kWalkRounds1Cut3, &kWalkRounds1Cut4, &kWalkRounds1Cut5};

// The last `tail` characters (reversed when asked) in front of the first
// Len - `cut` characters.
Text tailToFront(const Text& t, int32_t tail, int32_t cut, bool reverse) {
    const Text moved = right(t, tail);
    return (reverse ? reversed(moved) : moved) + left(t, subInt32(len(t), cut));
}

} // namespace

Text WalkTransposeRounds1(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds) {
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, extraRounds);
    bound = addInt32(bound, s.NumberByteB);
    bound = addInt32(bound, s.NumberByteA);
    const int32_t start = s.walkInt32(kWalkRounds1Start);
    const int64_t rounds = static_cast<int64_t>(bound) - start + 1;
    const TextRound round = [&](const Text& t) {
        Text u = t;
        for (std::size_t m = 0; m < kTailWalks.size(); ++m) {
            const int32_t tail = s.walkInt32(*kTailWalks[m]);
            u = tailToFront(u, tail, s.walkInt32(*kCutWalks[m]), m % 2 == 1);
        }
        return u;
    };
    return runRounds(s, ui, text, rounds, round);
}

} // namespace korimaru

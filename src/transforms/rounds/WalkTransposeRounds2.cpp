/*
 * Repeats one fixed three-move round over a text: the lambda makes the moves, and runRoundsUpTo
 * drives it from the walked start number to the bound.
 */
#include "transforms/rounds/WalkTransposeRounds2.h"

#include "runtime/Number.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/rounds/TailMoves.h"

#include <array>

namespace korimaru {

namespace {

// Entry m here pairs with entry m of kCuts, so reorder both together.
constexpr std::array<const WalkDef*, 3> kTails = {&kWalkRounds2Tail1, &kWalkRounds2Tail2,
                                                  &kWalkRounds2Tail3};
constexpr std::array<const WalkDef*, 3> kCuts = {&kWalkRounds2Cut1, &kWalkRounds2Cut2,
                                                 &kWalkRounds2Cut3};

} // namespace

Text WalkTransposeRounds2(Session& s, UiPort& ui, const Text& text) {
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
    const TextRound round = [&s](const Text& t) {
        Text u = t;
        for (std::size_t m = 0; m < kTails.size(); ++m) {
            // Walked into a local first, because C++ leaves the evaluation order of call arguments
            // open.
            const int32_t tail = s.walkInt32(*kTails[m]);
            // The flag is true for m = 0 and 2, false for the middle rotation.
            u = tailToFront(u, tail, s.walkInt32(*kCuts[m]), m != 1);
        }
        return u;
    };
    return runRoundsUpTo(s, ui, text, s.walkInt32(kWalkRounds2Start), bound, round);
}

Text RelayWalkTransposeRounds2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayWalkTransposeRounds2Chain, text,
                 [&](const Text& t) { return WalkTransposeRounds2(s, ui, t); });
}

} // namespace korimaru

#include "cipher/passes/FiveCut.h"

#include "cipher/generated/FiveCutWalks.h"
#include "output/PositionPermutation.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"

#include <array>
#include <limits>
#include <optional>

namespace korimaru {

namespace {

// A cut's two lengths come from separate walks; the constants make them equal
// (a cut that keeps the length), and the permutation of a round relies on it.
int32_t cutCount(Session& s, const WalkDef& count, const WalkDef& length) {
    const int32_t n = s.walkInt32(count);
    KORIMARU_CHECK(n == s.walkInt32(length), "a five-cut cut changes the length of the text");
    return n;
}

std::array<Move, 5> shuffleRound(Session& s) {
    return {{
        {MoveKind::Rotate, cutCount(s, kWalkShuffleHeadCount1, kWalkShuffleHeadLength1)},
        {MoveKind::Head, cutCount(s, kWalkShuffleHeadCount2, kWalkShuffleHeadLength2)},
        {MoveKind::Rotate, cutCount(s, kWalkShuffleHeadCount3, kWalkShuffleHeadLength3)},
        {MoveKind::Head, cutCount(s, kWalkShuffleHeadCount4, kWalkShuffleHeadLength4)},
        {MoveKind::Rotate, cutCount(s, kWalkShuffleHeadCount5, kWalkShuffleHeadLength5)},
    }};
}

std::array<Move, 5> unshuffleRound(Session& s) {
    return {{
        {MoveKind::RotateBack, cutCount(s, kWalkUnshuffleTailLength1, kWalkUnshuffleHeadTrim1)},
        {MoveKind::HeadBack, cutCount(s, kWalkUnshuffleTailLength2, kWalkUnshuffleHeadTrim2)},
        {MoveKind::RotateBack, cutCount(s, kWalkUnshuffleTailLength3, kWalkUnshuffleHeadTrim3)},
        {MoveKind::HeadBack, cutCount(s, kWalkUnshuffleTailLength4, kWalkUnshuffleHeadTrim4)},
        {MoveKind::RotateBack, cutCount(s, kWalkUnshuffleTailLength5, kWalkUnshuffleHeadTrim5)},
    }};
}

// The rounds from `start` to Len + RoundBias + KeyOffset + SetupByteA, the
// bound fixed on entry (`start` evaluated after it, as the transforms do).
Text runRounds(Session& s, UiPort& ui, const Text& text, const WalkDef& startWalk,
               std::array<Move, 5> (*round)(Session&)) {
    const int32_t bound =
        addInt32(addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset), s.SetupByteA);
    const int32_t start = s.walkInt32(startWalk);
    if (start > bound) {
        return text;
    }
    const int64_t rounds = int64_t{bound} - start + 1;
    std::optional<PositionPermutation> permutation;
    for (int64_t r = 0; r < rounds; ++r) {
        ui.pumpMessages();
        if (!permutation) {
            // The first round's cuts: one longer than the text raises here.
            const std::array<Move, 5> moves = round(s);
            permutation = PositionPermutation::ofRound(len(text), moves);
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    if (bound == std::numeric_limits<int32_t>::max()) {
        raise(ErrorKind::Overflow, "five-cut rounds: the round counter leaves 32 bits");
    }
    return permutation->applyPower(text, rounds);
}

} // namespace

Text ShuffleRounds5(Session& s, UiPort& ui, const Text& text) {
    return runRounds(s, ui, text, kWalkShuffleStart, &shuffleRound);
}

Text UnshuffleRounds5(Session& s, UiPort& ui, const Text& text) {
    return runRounds(s, ui, text, kWalkUnshuffleStart, &unshuffleRound);
}

} // namespace korimaru

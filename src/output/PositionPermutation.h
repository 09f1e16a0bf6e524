#pragma once

// The moves of the key-code transpositions, and a round of moves as one
// permutation of positions that can be applied any number of times at once.
//
// Every move rearranges whole positions and never looks at the characters, so
// one round of moves is a fixed permutation for a given text length. Applying
// the round r times is applying its r-th power, which the permutation's
// cycles give directly: each cycle turns by r mod its length. So r rounds cost
// O(length), whatever r is.

#include "runtime/Text.h"

#include <cstdint>
#include <span>
#include <vector>

namespace korimaru {

// The four moves on a text s1 ... sL (n and k at most L):
//  - Head (H(n)): the first n characters, in reverse order, move behind the
//    rest: s(n+1) ... sL sn ... s1. H(L) reverses the text.
//  - Rotate (R(k)): the first k characters move, in their order, behind the
//    rest: s(k+1) ... sL s1 ... sk.
//  - HeadBack (H⁻¹(n)): the last n characters, in reverse order, move in front
//    of the rest; it undoes H(n).
//  - RotateBack (R⁻¹(k)): the last k characters move, in their order, in front
//    of the rest; it undoes R(k).
enum class MoveKind : uint8_t { Head, Rotate, HeadBack, RotateBack };

struct Move {
    MoveKind kind;
    int32_t count;
};

// The moves of one round, applied in their order.
using MoveList = std::span<const Move>;

// The longest cut a round makes: the shortest text every one of its moves fits.
int32_t longestCut(MoveList round);

// Applies one move to `text` (a move longer than the text raises
// InvalidArgument, as a cut with a negative remainder does).
Text applyMove(const Text& text, Move move);

class PositionPermutation {
public:
    // One round of `moves` on texts of `length` characters. A move longer than
    // the text raises InvalidArgument.
    static PositionPermutation ofRound(int32_t length, MoveList moves);
    // Leaves every character where it is.
    static PositionPermutation identity(int32_t length);
    // Reverses the text.
    static PositionPermutation reversal(int32_t length);

    int32_t length() const { return static_cast<int32_t>(from_.size()); }

    // This permutation applied `rounds` times (not negative).
    PositionPermutation power(int64_t rounds) const;
    // This permutation, then `next` (of the same length).
    PositionPermutation then(const PositionPermutation& next) const;

    // The text after `rounds` rounds (0 gives it back unchanged). Its length
    // must be the permutation's and `rounds` not negative (else InvalidArgument).
    Text applyPower(const Text& text, int64_t rounds) const;

private:
    // Calls `turn(cycle, m)` for every cycle of the permutation: cycle[0] ->
    // cycle[1] = from_[cycle[0]] -> ... -> cycle[m - 1] -> cycle[0].
    template <class Turn> void forEachCycle(Turn turn) const;

    // from_[i]: the position (0-based) whose character one round brings to i.
    std::vector<int32_t> from_;
};

} // namespace korimaru

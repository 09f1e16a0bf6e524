/*
 * Applies cuts to a text and to a table of positions through one routine, moveInPlace, so both
 * follow the same rules. ofRound runs a round's moves over the identity table, then() joins such
 * tables, and power or applyPower turns their cycles. from_ must stay a rearrangement of 0 to
 * length - 1, since forEachCycle follows its values as indices until it meets a position already
 * seen.
 */
#include "output/PositionPermutation.h"

#include <algorithm>
#include <string>

namespace korimaru {

namespace {

// Works on characters and position numbers alike. The count is checked before any iterator is
// formed, since a negative or longer cut would step outside the sequence. A count of 0 changes
// nothing.
template <class Seq> void moveInPlace(Seq& s, Move move) {
    const auto n = static_cast<std::size_t>(move.count);
    if (move.count < 0 || n > s.size()) {
        raise(ErrorKind::InvalidArgument, "a cut of " + std::to_string(move.count) +
                                              " characters does not fit a text of " +
                                              std::to_string(s.size()));
    }
    switch (move.kind) {
    // With n = 2, abcde becomes bacde, then cdeba.
    case MoveKind::Head:
        std::reverse(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), s.end());
        break;
    case MoveKind::Rotate:
        std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), s.end());
        break;
    // Head's steps undone, last first: cdeba becomes bacde, then abcde.
    case MoveKind::HeadBack:
        std::rotate(s.begin(), s.end() - static_cast<std::ptrdiff_t>(n), s.end());
        std::reverse(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        break;
    case MoveKind::RotateBack:
        std::rotate(s.begin(), s.end() - static_cast<std::ptrdiff_t>(n), s.end());
        break;
    }
}

} // namespace

int32_t longestCut(MoveList round) {
    // Starting at 0 lets an empty round fit even an empty text.
    int32_t longest = 0;
    for (const Move& m : round) {
        longest = std::max(longest, m.count);
    }
    return longest;
}

Text applyMove(const Text& text, Move move) {
    Text result = text;
    moveInPlace(result, move);
    return result;
}

// Moving position numbers as if they were characters leaves in each place the position its
// character came from: Rotate by 1 on length 3 gives 1, 2, 0.
PositionPermutation PositionPermutation::ofRound(int32_t length, MoveList moves) {
    PositionPermutation p = identity(length);
    for (const Move& m : moves) {
        moveInPlace(p.from_, m);
    }
    return p;
}

PositionPermutation PositionPermutation::identity(int32_t length) {
    PositionPermutation p;
    // A negative length gives the empty permutation.
    p.from_.resize(static_cast<std::size_t>(std::max(length, 0)));
    for (std::size_t i = 0; i < p.from_.size(); ++i) {
        p.from_[i] = static_cast<int32_t>(i);
    }
    return p;
}

PositionPermutation PositionPermutation::reversal(int32_t length) {
    PositionPermutation p = identity(length);
    std::reverse(p.from_.begin(), p.from_.end());
    return p;
}

template <class Turn> void PositionPermutation::forEachCycle(Turn turn) const {
    // seen puts each position in exactly one cycle. A position that stays put forms a cycle of
    // length 1, so m is never 0 and callers can take a remainder by it.
    std::vector<bool> seen(from_.size(), false);
    std::vector<int32_t> cycle;
    for (std::size_t start = 0; start < from_.size(); ++start) {
        if (seen[start]) {
            continue;
        }
        cycle.clear();
        for (auto i = static_cast<int32_t>(start); !seen[static_cast<std::size_t>(i)];
             i = from_[static_cast<std::size_t>(i)]) {
            seen[static_cast<std::size_t>(i)] = true;
            cycle.push_back(i);
        }
        turn(cycle, static_cast<int64_t>(cycle.size()));
    }
}

PositionPermutation PositionPermutation::power(int64_t rounds) const {
    if (rounds < 0) {
        raise(ErrorKind::InvalidArgument, "PositionPermutation::power: no rounds");
    }
    // After r rounds position c[j] of a cycle holds the character that stood
    // at c[(j + r) mod m].
    PositionPermutation p;
    p.from_.resize(from_.size());
    forEachCycle([&](const std::vector<int32_t>& c, int64_t m) {
        // For the table 1, 2, 0 and 5 rounds, turn is 5 mod 3 = 2 and the result is 2, 0, 1.
        const int64_t turn = rounds % m;
        for (int64_t j = 0; j < m; ++j) {
            p.from_[static_cast<std::size_t>(c[static_cast<std::size_t>(j)])] =
                c[static_cast<std::size_t>((j + turn) % m)];
        }
    });
    return p;
}

PositionPermutation PositionPermutation::then(const PositionPermutation& next) const {
    if (next.from_.size() != from_.size()) {
        raise(ErrorKind::InvalidArgument, "PositionPermutation::then: another length");
    }
    // next brings the character at next.from_[i] to i; this one brought the
    // character at from_[next.from_[i]] there.
    PositionPermutation p;
    p.from_.resize(from_.size());
    for (std::size_t i = 0; i < from_.size(); ++i) {
        // The table 1, 2, 0 followed by the reversal 2, 1, 0 gives 0, 2, 1, so abc becomes acb.
        p.from_[i] = from_[static_cast<std::size_t>(next.from_[i])];
    }
    return p;
}

Text PositionPermutation::applyPower(const Text& text, int64_t rounds) const {
    if (text.size() != from_.size() || rounds < 0) {
        raise(ErrorKind::InvalidArgument, "applyPower: a text of another length, or no rounds");
    }
    // A separate result is needed because a position overwritten in place could still be the
    // source of another.
    Text result(text.size(), u'\0');
    forEachCycle([&](const std::vector<int32_t>& c, int64_t m) {
        const int64_t turn = rounds % m;
        for (int64_t j = 0; j < m; ++j) {
            result[static_cast<std::size_t>(c[static_cast<std::size_t>(j)])] =
                text[static_cast<std::size_t>(c[static_cast<std::size_t>((j + turn) % m)])];
        }
    });
    return result;
}

} // namespace korimaru

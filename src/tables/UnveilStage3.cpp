/*
 * Transposes the text by rounds of two cuts, with the round range and the cut sizes worked out
 * from the key. UnveilStage3 makes the first round literally through unveilCut, which also raises
 * on counts the text cannot meet. Once the counts show that every later round permutes the
 * positions alike, the loop just pumps, counts and tests for a quit, and RoundPower applies the
 * counted rounds in one pass; otherwise each round is cut in turn.
 */
#include "tables/UnveilStage3.h"

#include "runtime/Number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korimaru {

namespace {

struct CutCounts {
    int32_t moved = 0;
    int32_t dropped = 0;
};

CutCounts countsOf(const UnveilStage3Walks::Cut& cut, const Text& key) {
    CutCounts c;
    c.moved = addInt32(static_cast<int64_t>(keyWalkDigit(cut.moved, key)), cut.movedShift);
    c.dropped = addInt32(static_cast<int64_t>(keyWalkDigit(cut.dropped, key)), cut.droppedShift);
    return c;
}

// With moved = dropped in both cuts every round is one and the same
// permutation of the text's positions: after round j the text is
// t[perm^j(0)], t[perm^j(1)], ... Rather than cutting the text round after
// round, the power of the permutation is applied once, through its cycles.
class RoundPower {
public:
    // Cuts the positions 0 to n − 1 as a round cuts the text, so perm_[i] is the place character i
    // is taken from. With n = 5 and both counts 2, 0 1 2 3 4 becomes 3 4 0 1 2 and then 2 1 3 4 0.
    // Both counts must lie in 0 to n, or cut would step outside the vector.
    RoundPower(int32_t n, int32_t rotate, int32_t reverse) : perm_(static_cast<size_t>(n)) {
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t j = 0; j < n; ++j) {
            order[j] = j;
        }
        order = cut(cut(order, rotate, false), reverse, true);
        perm_ = std::move(order);
    }

    Text apply(const Text& t, uint64_t rounds) const {
        const size_t n = perm_.size();
        Text out(n, u'\0');
        std::vector<bool> seen(n, false);
        std::vector<int32_t> cycle;
        for (size_t start = 0; start < n; ++start) {
            if (seen[start]) {
                continue;
            }
            cycle.clear();
            for (auto j = static_cast<int32_t>(start); !seen[j]; j = perm_[j]) {
                seen[j] = true;
                cycle.push_back(j);
            }
            const size_t length = cycle.size();
            // One step along the cycle is one round and a full turn changes nothing, so the
            // remainder is enough. In 2 1 3 4 0 the cycle 0 2 3 4 has length 4: 7 rounds shift by
            // 3, and place 0 receives t[4].
            const size_t shift = static_cast<size_t>(rounds % length);
            for (size_t p = 0; p < length; ++p) {
                out[cycle[p]] = t[cycle[(p + shift) % length]];
            }
        }
        return out;
    }

private:
    static std::vector<int32_t> cut(const std::vector<int32_t>& t, int32_t k, bool reverse) {
        std::vector<int32_t> out(t.end() - k, t.end());
        if (reverse) {
            std::reverse(out.begin(), out.end());
        }
        out.insert(out.end(), t.begin(), t.end() - k);
        return out;
    }

    std::vector<int32_t> perm_;
};

} // namespace

// Unequal counts change the length: "abcdef" with moved 2 and dropped 3 gives "efabc", or "feabc"
// when reversed.
Text unveilCut(const Text& t, int32_t moved, int32_t dropped, bool reverse) {
    Text front = right(t, moved);
    if (reverse) {
        front = reversed(front);
    }
    return front + left(t, subInt32(len(t), dropped));
}

Text UnveilStage3(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage3Walks& walks) {
    Text t = text;
    const Text K = key;
    const auto digit = [&K](KeyWalk walk) { return static_cast<int64_t>(keyWalkDigit(walk, K)); };

    const int64_t a = digit(walks.lastA);
    const int64_t b = digit(walks.lastB);
    const int64_t c = digit(walks.lastC);
    // Whole numbers of 32 bits, every step checked.
    const int32_t product = mulInt32(addInt32(a, walks.shiftA), addInt32(b, walks.shiftB));
    const int32_t amount = mulInt32(addInt32(product, addInt32(c, walks.shiftC)), walks.factor);
    // Uses the length before any cut, so the round range stays fixed even if the cuts lengthen or
    // shorten the text.
    const int32_t last = addInt32(amount, len(t));
    const int32_t first = checkedInt32(std::llabs(digit(walks.firstD) - walks.firstDigit));

    // The counts read only the key: found in the first round, kept for the others.
    bool counted = false;
    CutCounts rotate;
    CutCounts reverse;
    bool samePermutation = false;
    uint64_t pendingRounds = 0; // rounds still to apply as one power
    for (int32_t round = first; round <= last; round = addInt32(round, 1)) {
        ui.pumpMessages();
        if (samePermutation) {
            ++pendingRounds;
        } else {
            if (!counted) {
                rotate = countsOf(walks.rotate, K);
            }
            t = unveilCut(t, rotate.moved, rotate.dropped, false);
            if (!counted) {
                reverse = countsOf(walks.reverse, K);
                counted = true;
            }
            t = unveilCut(t, reverse.moved, reverse.dropped, true);
            // Equal counts keep the length, so one permutation fits all later rounds; the bounds
            // are what RoundPower needs of its counts.
            samePermutation = rotate.moved == rotate.dropped && reverse.moved == reverse.dropped &&
                              rotate.moved <= len(t) && reverse.moved <= len(t);
        }
        if (s.QuitRequested) {
            return {};
        }
    }
    if (pendingRounds > 0) {
        t = RoundPower(len(t), rotate.moved, reverse.moved).apply(t, pendingRounds);
    }
    return t;
}

} // namespace korimaru

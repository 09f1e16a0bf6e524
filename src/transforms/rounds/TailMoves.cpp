/*
 * Provides the tail-to-front move, a round of five such moves, and a way to run a round between
 * two inclusive round numbers.
 */
#include "transforms/rounds/TailMoves.h"

#include "runtime/Number.h"

namespace korimaru {

Text tailToFront(const Text& t, int32_t tail, int32_t cut, bool reverse) {
    const Text moved = right(t, tail);
    // For CDEBA with tail = cut = 2 and reverse set this gives ABCDE.
    return (reverse ? reversed(moved) : moved) + left(t, subInt32(len(t), cut));
}

TextRound fiveMoveRound(Session& s, const FiveMoveWalks& walks) {
    // The walks are copied into the lambda but the session is held by reference, so the session
    // must outlive the returned round.
    return [&s, walks](const Text& t) {
        Text u = t;
        for (std::size_t m = 0; m < walks.tails.size(); ++m) {
            const int32_t tail = s.walkInt32(*walks.tails[m]);
            u = tailToFront(u, tail, s.walkInt32(*walks.cuts[m]), m % 2 == 1);
        }
        return u;
    };
}

Text runRoundsUpTo(Session& s, UiPort& ui, const Text& text, int32_t start, int32_t bound,
                   const TextRound& round) {
    return runRounds(s, ui, text, static_cast<int64_t>(bound) - start + 1, round);
}

} // namespace korimaru

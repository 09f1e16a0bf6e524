/*
 * Builds one head-to-end cut from two pieces of the same unchanged input.
 */
#include "transforms/rounds/RoundCuts.h"

namespace korimaru {

Text headToEnd(const Text& t, int64_t drop, int64_t take, bool reverse) {
    const Text moved = left(t, take);
    // For ABCDE with drop = take = 2 this gives CDEAB, or CDEBA when reversed.
    return right(t, len(t) - drop) + (reverse ? reversed(moved) : moved);
}

} // namespace korimaru

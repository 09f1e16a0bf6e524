/*
 * Deals pieces of the text into two streams by the remainder of their position, then joins them
 * with the first stream reversed.
 */
#include "transforms/SplitTwoStreams.h"

#include "runtime/Number.h"
#include "transforms/generated/SplitMergeWalks.h"

namespace korimaru {

Text SplitTwoStreams(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = len(text);
    Text matching;
    Text other;
    const int32_t start = s.walkInt32(kWalkSplitStart);
    // The 64-bit counter can step past the largest 32-bit length without overflow, and inside the
    // loop i fits 32 bits.
    for (int64_t i = start; i <= n; ++i) {
        ui.pumpMessages();
        const Text piece = mid(text, i, toInt32(s.walk(kWalkSplitPiece)));
        const int32_t modulus = s.walkInt32(kWalkSplitModulus);
        const double residue = s.walk(kWalkSplitResidue);
        if (static_cast<double>(modInt32(static_cast<int32_t>(i), modulus)) == residue) {
            matching += piece;
        } else {
            other += piece;
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return reversed(other) + matching;
}

} // namespace korimaru

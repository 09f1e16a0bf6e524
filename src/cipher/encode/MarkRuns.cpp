/*
 * Replaces runs longer than the member's threshold by a marker and the character. The walk values
 * come first; one scan then measures the runs and builds the result in a separate text, merely
 * counting the message pumps it owes. Those are made afterwards in bulk, and the caller's text is
 * replaced only when no stop was seen, so a stop leaves it as it was.
 */
#include "cipher/encode/MarkRuns.h"

#include "runtime/Check.h"
#include "runtime/PumpRounds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korimaru {

bool markRuns(Session& s, UiPort& ui, Text& text, RunMarkMember member) {
    const MarkWalks& w = markWalks(member);
    const TextView markers = runMarkers(member);
    const int32_t n = len(text);
    if (w.minLen != nullptr ? n <= s.walkInt32(*w.minLen) : n == 0) {
        return true;
    }
    KORIMARU_CHECK(!holdsMarker(text, markers), "a text to be run-marked holds its own markers");
    const int64_t measureFrom = s.walkInt32(w.measureFrom);
    const int64_t step = s.walkInt32(w.measureStep);
    const int64_t cap = s.walkInt32(w.cap);
    const int64_t threshold = s.walkInt32(w.threshold);
    const int64_t advance = s.walkInt32(w.advance);
    // Every measurement and every marked run moves the scan on.
    KORIMARU_CHECK(step >= 1 && advance <= threshold + 1, "a run-marking scan that stands still");
    // Only the first markers.size() entries are filled; the search below ends there, so leftover
    // zeros are never matched.
    std::array<int64_t, 10> values{};
    for (std::size_t k = 0; k < markers.size(); ++k) {
        values[k] = s.walkInt32(*w.values[k]);
    }

    Text out;
    int64_t pumps = 0;
    std::vector<int64_t> positionPumps; // the pump that opens each position
    for (int64_t i = s.walkInt32(w.scanStart); i <= n; ++i) {
        // Pump numbers only grow, so the list is sorted, as the binary search below requires.
        positionPumps.push_back(++pumps);
        const Text c = mid(text, i, 1);
        int64_t j = measureFrom;
        Text d;
        do {
            ++pumps;
            j += step;
            d = mid(text, i + j, 1);
        } while (d == c && j < cap);
        if (j > threshold) {
            const auto k = std::find(values.begin(), values.begin() + std::ssize(markers), j);
            if (k != values.begin() + std::ssize(markers)) {
                out += markers[static_cast<std::size_t>(k - values.begin())];
                out += c;
            }
            // The loop's own ++i adds one more: with advance 1, a run of 5 at i = 10 gives 14,
            // then 15, the first position behind the run.
            i += j - advance;
        } else {
            out += c;
        }
    }
    if (pumps > 0) {
        ui.pumpMessages();
        const int64_t done = pumpRounds(s, ui, 1, pumps);
        if (s.stopRequested()) {
            // A stop in a position's own pump is seen by the measurement
            // after its first step, which pumps once more.
            if (std::binary_search(positionPumps.begin(), positionPumps.end(), done)) {
                ui.pumpMessages();
            }
            return false;
        }
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru

/*
 * Replaces many repetitions of a text round by one pass over the cycles of the permutation that
 * the round makes. RoundPermutation::of probes the round with marker characters and refuses one
 * that is no plain rearrangement; applyPower then computes the asked number of rounds from the
 * positions found. runRounds chooses between this and a plain loop, and calls passRounds first so
 * that the pumps and stop tests still take place. bulkRounds offers the same probe to callers with
 * a loop of their own and turns a run-time error into possible = false.
 */
#include "transforms/rounds/RoundPower.h"

#include "runtime/Check.h"
#include "runtime/PumpRounds.h"

#include <limits>

namespace korimaru {

namespace {

constexpr int kMarkerBits = std::numeric_limits<char16_t>::digits;

// The round run on a text whose character i holds bits `shift`.. of i.
std::optional<Text> movedMarkers(int32_t length, int shift, const TextRound& round) {
    Text markers(static_cast<size_t>(length), u'\0');
    for (int32_t i = 0; i < length; ++i) {
        // The cast keeps the low 16 bits of the shifted position: 65538 is marked 2 with shift 0
        // and 1 with shift 16.
        markers[static_cast<size_t>(i)] = static_cast<char16_t>(static_cast<uint32_t>(i) >> shift);
    }
    Text moved = round(markers);
    if (moved.size() != markers.size()) {
        return std::nullopt;
    }
    return moved;
}

} // namespace

std::optional<RoundPermutation> RoundPermutation::of(int32_t length, const TextRound& round) {
    if (length < 0) {
        return std::nullopt;
    }
    const std::optional<Text> low = movedMarkers(length, 0, round);
    if (!low) {
        return std::nullopt;
    }
    std::optional<Text> high;
    // Positions up to 65535 fit in one marker, so the second probe is needed only from length
    // 65537 on.
    if (length > std::numeric_limits<char16_t>::max() + 1) {
        high = movedMarkers(length, kMarkerBits, round);
        if (!high) {
            return std::nullopt;
        }
    }
    std::vector<bool> seen(static_cast<size_t>(length), false);
    RoundPermutation p;
    p.from_.reserve(static_cast<size_t>(length));
    for (size_t i = 0; i < low->size(); ++i) {
        const uint32_t from =
            (high ? static_cast<uint32_t>((*high)[i]) << kMarkerBits : 0U) | (*low)[i];
        // The marker text has as many characters as there are positions, so when none is out of
        // range or repeated, every position occurs exactly once. The range test must come first,
        // as it guards the index into seen.
        if (from >= seen.size() || seen[from]) {
            return std::nullopt; // a character repeated, so another one dropped
        }
        seen[from] = true;
        p.from_.push_back(from);
    }
    return p;
}

Text RoundPermutation::applyPower(const Text& text, int64_t rounds) const {
    // A negative count would leave a negative remainder below, which the cast to size_t would turn
    // into a huge shift.
    KORIMARU_CHECK(text.size() == from_.size() && rounds >= 0,
                   "a round permutation applied to a text of another length");
    const size_t n = from_.size();
    Text result(n, u'\0');
    std::vector<bool> done(n, false);
    std::vector<size_t> cycle;
    for (size_t start = 0; start < n; ++start) {
        if (done[start]) {
            continue;
        }
        cycle.clear();
        for (size_t i = start; !done[i]; i = from_[i]) {
            done[i] = true;
            cycle.push_back(i);
        }
        // One round brings to cycle[k] the character of cycle[k + 1]; r rounds
        // the character r places further on.
        const size_t len = cycle.size();
        // A cycle of len positions is back where it began after len rounds, so only the remainder
        // counts: 10 rounds on a cycle of 4 shift by 2.
        const auto shift = static_cast<size_t>(rounds % static_cast<int64_t>(len));
        for (size_t k = 0; k < len; ++k) {
            result[cycle[k]] = text[cycle[(k + shift) % len]];
        }
    }
    return result;
}

BulkRounds bulkRounds(int32_t length, int64_t rounds, const TextRound& round) {
    BulkRounds bulk;
    if (rounds <= 0) {
        return bulk;
    }
    try {
        bulk.permutation = RoundPermutation::of(length, round);
    } catch (const RuntimeError&) {
        bulk.possible = false;
        return bulk;
    }
    bulk.possible = bulk.permutation.has_value();
    return bulk;
}

bool passRounds(Session& s, UiPort& ui, int64_t rounds) {
    if (rounds <= 0) {
        return true;
    }
    ui.pumpMessages();
    // A full count is not enough: a stop that is pending after the last round also gives false, as
    // in the plain loop of runRounds.
    return pumpRounds(s, ui, 1, rounds) == rounds && !s.stopRequested();
}

Text runRounds(Session& s, UiPort& ui, const Text& text, int64_t rounds, const TextRound& round) {
    if (rounds <= 0) {
        return text;
    }
    std::optional<RoundPermutation> p;
    try {
        // This calls the round on one or two marker texts instead of once for every round asked,
        // so the round must make the same cuts on each call.
        p = RoundPermutation::of(len(text), round);
    } catch (const RuntimeError&) {
        // The round cannot be made on a text this long: its first round
        // raises, after its pump.
        ui.pumpMessages();
        return round(text);
    }
    if (!p) {
        Text t = text;
        for (int64_t r = 0; r < rounds; ++r) {
            ui.pumpMessages();
            t = round(t);
            if (s.stopRequested()) {
                return {};
            }
        }
        return t;
    }
    if (!passRounds(s, ui, rounds)) {
        return {};
    }
    return p->applyPower(text, rounds);
}

} // namespace korimaru

/*
 * Builds the result one position at a time: a character is fetched into a one-character slot, read
 * as a number, replaced in that slot and appended, with the relay entry wrapping the same worker.
 */
#include "transforms/digits/WalkDigitShift.h"

#include "runtime/Number.h"
#include "runtime/Relay.h"
#include "transforms/generated/WalkDigitShiftWalks.h"

namespace korimaru {

namespace {

inline constexpr RelayChain RelayWalkDigitShiftChain = RelayChain::plain(19);

} // namespace

Text WalkDigitShift(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = len(text);
    Text result;
    // The 64-bit index can step past a length equal to the largest 32-bit value, so the loop still
    // ends there.
    for (int64_t i = s.walkInt32(kWalkShiftStart); i <= n; ++i) {
        ui.pumpMessages();
        CharSlot unit(mid(text, i, toInt32(s.walk(kWalkShiftFetchLength))));
        const double threshold = s.walk(kWalkShiftThreshold);
        const double value = toNumberStrict(unit.text());
        if (threshold > value) {
            const double amount = s.walk(kWalkShiftAmount);
            // The slot keeps only the first character of the sum, so a digit must stay below 10
            // after the shift. With threshold 9 and amount 1, 8 becomes 9, while 9 takes the fill
            // branch instead of turning into 10 and being cut to 1.
            unit = numberText(checkFinite(toNumberStrict(unit.text()) + amount));
        } else {
            // The fill number: a run of DigitsLong whose length is the fill
            // length (the walk reads both).
            (void)s.walk(kWalkShiftFillLength);
            unit = numberText(s.walk(kWalkShiftFillNumber));
        }
        result += unit.text();
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

Text RelayWalkDigitShift(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayWalkDigitShiftChain, text,
                 [&](const Text& t) { return WalkDigitShift(s, ui, t); });
}

} // namespace korimaru

/*
 * Maps the text character by character through ten keyed cases tried in order. The walks for
 * comparands, guards and replacements run when a character first calls for them, so a case never
 * reached is never worked out. The comparands are kept for the whole call, while guards and
 * replacements are asked of the session at each match.
 */
#include "transforms/digits/UnsubstituteDigits.h"

#include "runtime/Number.h"
#include "transforms/generated/DigitSubstWalks.h"

#include <array>
#include <optional>

namespace korimaru {

namespace {

// The four tables run in parallel: index c stands for case c + 1, so index 8 holds the guard of
// case 9. Their order is the order of trial, and the first equal comparand wins.
constexpr std::array<const WalkDef*, 10> kComparands = {
    &kWalkUnsubstComparand1, &kWalkUnsubstComparand2, &kWalkUnsubstComparand3,
    &kWalkUnsubstComparand4, &kWalkUnsubstComparand5, &kWalkUnsubstComparand6,
    &kWalkUnsubstComparand7, &kWalkUnsubstComparand8, &kWalkUnsubstComparand9,
    &kWalkUnsubstComparand10};
constexpr std::array<const WalkDef*, 10> kReplacements = {
    &kWalkUnsubstReplacement1, &kWalkUnsubstReplacement2, &kWalkUnsubstReplacement3,
    &kWalkUnsubstReplacement4, &kWalkUnsubstReplacement5, &kWalkUnsubstReplacement6,
    &kWalkUnsubstReplacement7, &kWalkUnsubstReplacement8, &kWalkUnsubstReplacement9,
    &kWalkUnsubstReplacement10};
// The guards of cases 1, 6 and 9; the others append whenever they match.
constexpr std::array<const WalkDef*, 10> kGuards = {
    &kWalkUnsubstGuard1, nullptr, nullptr, nullptr, nullptr, &kWalkUnsubstGuard6, nullptr, nullptr,
    &kWalkUnsubstGuard9, nullptr};
// Cases 2 and 3 append the decimal text of a sum; the others a digit of
// DigitsLong as it stands.
constexpr std::array<bool, 10> kReplacementIsSum = {false, true,  true,  false, false,
                                                    false, false, false, false, false};

} // namespace

Text UnsubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    // A closed entry guard ends the call before any message pump or start walk.
    if (s.walk(kWalkUnsubstEntryGuard) <= 0) {
        return {};
    }
    const int32_t n = len(text);
    std::array<std::optional<Text>, 10> comparands;
    Text result;
    for (int64_t i = s.walkInt32(kWalkUnsubstStart); i <= n; ++i) {
        ui.pumpMessages();
        const CharSlot unit(mid(text, i, toInt32(s.walk(kWalkUnsubstFetchLength))));
        bool matched = false;
        for (size_t c = 0; c < kComparands.size() && !matched; ++c) {
            if (!comparands[c]) {
                comparands[c] = s.walkText(*kComparands[c]);
            }
            if (*comparands[c] != unit.text()) {
                continue;
            }
            // Set before the guard is tested, so a character whose case has a closed guard is
            // dropped instead of being copied as unmatched below.
            matched = true;
            if (kGuards[c] == nullptr || s.walk(*kGuards[c]) > 0) {
                result += kReplacementIsSum[c] ? numberText(s.walk(*kReplacements[c]))
                                               : s.walkText(*kReplacements[c]);
            }
        }
        if (!matched) {
            result += unit.text();
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru

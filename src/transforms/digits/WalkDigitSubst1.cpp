/*
 * Maps a digit text through two parallel tables of walks, comparing each character's number with
 * the comparands in table order and appending the digit paired with the first match.
 */
#include "transforms/digits/WalkDigitSubst1.h"

#include "runtime/Number.h"
#include "transforms/generated/WalkDigitSubstWalks.h"

#include <array>

namespace korimaru {

namespace {

// Entry c belongs to entry c of kDigits, so both tables must be reordered together. Where two
// comparands are equal, the earlier one wins.
constexpr std::array<const WalkDef*, 10> kComparands = {
    &kWalkWalkSubstComparand1, &kWalkWalkSubstComparand2, &kWalkWalkSubstComparand3,
    &kWalkWalkSubstComparand4, &kWalkWalkSubstComparand5, &kWalkWalkSubstComparand6,
    &kWalkWalkSubstComparand7, &kWalkWalkSubstComparand8, &kWalkWalkSubstComparand9,
    &kWalkWalkSubstComparand10};
constexpr std::array<const WalkDef*, 10> kDigits = {
    &kWalkWalkSubstDigit1, &kWalkWalkSubstDigit2, &kWalkWalkSubstDigit3, &kWalkWalkSubstDigit4,
    &kWalkWalkSubstDigit5, &kWalkWalkSubstDigit6, &kWalkWalkSubstDigit7, &kWalkWalkSubstDigit8,
    &kWalkWalkSubstDigit9, &kWalkWalkSubstDigit10};

} // namespace

Text WalkDigitSubst1(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = len(text);
    Text result;
    for (int64_t i = s.walkInt32(kWalkWalkSubstStart); i <= n; ++i) {
        ui.pumpMessages();
        const CharSlot unit(mid(text, i, toInt32(s.walk(kWalkWalkSubstFetchLength))));
        const double value = readNumber(unit.text());
        for (size_t c = 0; c < kComparands.size(); ++c) {
            if (value == s.walk(*kComparands[c])) {
                // Only the matching case's digit walk is evaluated. Its whole decimal text is
                // appended, not just one character, so the output keeps the input's length only
                // while the case digits are single digits.
                result += numberText(s.walk(*kDigits[c]));
                break;
            }
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru

#include "transforms/digits/SubstituteDigits.h"

#include "runtime/Number.h"
#include "tables/DigitPools.h"
#include "transforms/generated/DigitSubstWalks.h"

#include <array>
#include <optional>

namespace korimaru {

namespace {

constexpr std::array<const WalkDef*, 10> kKeys = {
    &kWalkSubstKey1, &kWalkSubstKey2, &kWalkSubstKey3, &kWalkSubstKey4, &kWalkSubstKey5,
    &kWalkSubstKey6, &kWalkSubstKey7, &kWalkSubstKey8, &kWalkSubstKey9, &kWalkSubstKey10};
constexpr std::array<const WalkDef*, 10> kOutputs = {
    &kWalkSubstOut1, &kWalkSubstOut2, &kWalkSubstOut3, &kWalkSubstOut4, &kWalkSubstOut5,
    &kWalkSubstOut6, &kWalkSubstOut7, &kWalkSubstOut8, &kWalkSubstOut9, &kWalkSubstOut10};
// Cases 8 and 10 append the DigitsLong character their walk ends on itself;
// the others the decimal text of their number.
constexpr std::array<bool, 10> kOutputIsCharacter = {false, false, false, false, false,
                                                     false, false, true,  false, true};

} // namespace

Text SubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    decoyWarmUp(s, ui);
    const int32_t n = len(text);
    // Each key and output is worked out when a round first needs it (a walk
    // that is never needed never runs) and kept for the later rounds.
    std::array<std::optional<Text>, 10> keys;
    std::array<std::optional<Text>, 10> outputs;
    Text result;
    for (int64_t i = s.walkInt32(kWalkSubstStart); i <= n; ++i) {
        ui.pumpMessages();
        const Text piece = mid(text, i, s.walkInt32(kWalkSubstPieceLength));
        bool matched = false;
        for (size_t c = 0; c < kKeys.size() && !matched; ++c) {
            if (!keys[c]) {
                keys[c] = numberText(s.walk(*kKeys[c]));
            }
            if (*keys[c] != piece) {
                continue;
            }
            if (!outputs[c]) {
                outputs[c] = kOutputIsCharacter[c] ? s.walkText(*kOutputs[c])
                                                   : numberText(s.walk(*kOutputs[c]));
            }
            result += *outputs[c];
            matched = true;
        }
        if (!matched) {
            result += piece;
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru

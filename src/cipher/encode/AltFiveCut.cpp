#include "cipher/encode/AltFiveCut.h"

#include "cipher/CoreFrame.h"
#include "cipher/CoreStages.h"
#include "runtime/Number.h"
#include "transforms/generated/AltFiveCutWalks.h"
#include "transforms/rounds/RoundPower.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 5> kHeadWalks = {&kWalkAltCutHeadEnc1, &kWalkAltCutHeadEnc2,
                                                  &kWalkAltCutHeadEnc3, &kWalkAltCutHeadEnc4,
                                                  &kWalkAltCutHeadEnc5};
const std::array<const WalkDef*, 5> kTailWalks = {&kWalkAltCutTailEnc1, &kWalkAltCutTailEnc2,
                                                  &kWalkAltCutTailEnc3, &kWalkAltCutTailEnc4,
                                                  &kWalkAltCutTailEnc5};

} // namespace

bool encodeAltFiveCut(Session& s, UiPort& ui, Text& text, int32_t& fiveCutTerm) {
    const AltTableStretch stretch(s);
    text = reversed(text);
    fiveCutTerm = s.walkInt32(kWalkAltCutTermEnc);
    constexpr uint8_t noExtraRounds = 0;
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, fiveCutTerm);
    bound = addInt32(bound, noExtraRounds);
    bound = addInt32(bound, s.NumberByteB);
    bound = addInt32(bound, s.NumberByteA);
    const int32_t start = s.walkInt32(kWalkAltCutStartEnc);
    const TextRound round = [&](const Text& t) {
        Text u = t;
        for (std::size_t c = 0; c < kHeadWalks.size(); ++c) {
            const int32_t head = s.walkInt32(*kHeadWalks[c]);
            const int64_t tail = len(u) - int64_t{s.walkInt32(*kTailWalks[c])};
            u = c % 2 == 1 ? reverseMoveCut(u, head, tail) : rotateCut(u, head, tail);
        }
        return u;
    };
    text = runRounds(s, ui, text, static_cast<int64_t>(bound) - start + 1, round);
    if (s.stopRequested()) {
        return false;
    }
    text = reversed(text);
    return true;
}

} // namespace korimaru

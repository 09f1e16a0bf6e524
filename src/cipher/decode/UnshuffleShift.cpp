#include "cipher/decode/UnshuffleShift.h"

#include "cipher/CoreStages.h"
#include "cipher/generated/ShuffleShiftWalks.h"
#include "runtime/Number.h"
#include "transforms/numbers/FormattedGroup.h"
#include "transforms/rounds/RoundPower.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 3> kTails = {&kWalkUnshufTailDec3, &kWalkUnshufTailDec2,
                                              &kWalkUnshufTailDec1};
const std::array<const WalkDef*, 3> kCuts = {&kWalkUnshufCutDec3, &kWalkUnshufCutDec2,
                                             &kWalkUnshufCutDec1};

} // namespace

bool undoFormattedGroup(Session& s, UiPort& ui, Text& text) {
    text = RelayUndoInsertFormattedGroup(s, ui, text);
    return !s.stopRequested();
}

bool unshuffleShiftRounds(Session& s, UiPort& ui, Text& text) {
    int32_t bound = addInt32(s.walkInt32(kWalkShufOuterTermDec), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, s.NumberByteA);
    const TextRound inner = [&](const Text& t) {
        Text u = t;
        for (std::size_t c = 0; c < kTails.size(); ++c) {
            const Text moved = right(u, s.walkInt32(*kTails[c]));
            const Text rest = left(u, subInt32(len(u), s.walkInt32(*kCuts[c])));
            u = (c == 1 ? moved : reversed(moved)) + rest;
        }
        return u;
    };
    // The fixed digit goes back to R, every other loses the step.
    const double match = s.walk(kWalkShufFixedDec);
    const double restore = s.walk(kWalkShufRestore);
    const double step = s.walk(kWalkShufStepDec);
    const auto unshift = [&](double v) {
        return CharSlot(numberText(v == match ? restore : v - step)).text();
    };
    for (int64_t m = s.walkInt32(kWalkShufOuterStartDec); m <= bound; ++m) {
        ui.pumpMessages();
        if (!mapPositions(s, ui, text, s.walkInt32(kWalkShufStartDec),
                          s.walkInt32(kWalkUnshufSlice), unshift)) {
            text.clear();
            return false;
        }
        const int32_t innerBound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
        const int64_t innerRounds =
            static_cast<int64_t>(innerBound) - s.walkInt32(kWalkShufInnerStartDec) + 1;
        text = runRounds(s, ui, text, innerRounds, inner);
        if (innerRounds > 0 && s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = reversed(text);
    return true;
}

} // namespace korimaru

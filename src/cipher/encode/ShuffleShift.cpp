#include "cipher/encode/ShuffleShift.h"

#include "cipher/CoreStages.h"
#include "cipher/generated/ShuffleShiftWalks.h"
#include "runtime/Number.h"
#include "transforms/numbers/FormattedGroup.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <functional>
#include <optional>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 3> kHeads = {&kWalkShufHeadEnc1, &kWalkShufHeadEnc2,
                                              &kWalkShufHeadEnc3};
const std::array<const WalkDef*, 3> kTails = {&kWalkShufTailEnc1, &kWalkShufTailEnc2,
                                              &kWalkShufTailEnc3};

enum class Fast { Done, Stopped, NotPossible };

// Every outer round is the same when the shift reads every position and maps
// each digit to one digit: its inner rounds are one permutation's power and
// its shift a map of the ten digits (a character that is no digit reads 0).
// So `outer` rounds are the permutation's power (inner rounds × outer) and
// the map applied `outer` times, with every pump point and stop test of the
// loop passed in bulk. NotPossible (nothing done) when that does not hold or a
// round would raise: the rounds then run one by one.
Fast allRoundsAtOnce(Session& s, UiPort& ui, Text& text, int64_t outer, const TextRound& inner,
                     const std::function<Text(double)>& shift) {
    if (outer <= 0) {
        return Fast::Done;
    }
    if (s.walkInt32(kWalkShufStartEnc) != 1) {
        return Fast::NotPossible;
    }
    std::array<char16_t, 10> next{};
    for (int d = 0; d < 10; ++d) {
        const Text out = shift(d);
        if (len(out) != 1 || out[0] < u'0' || out[0] > u'9') {
            return Fast::NotPossible;
        }
        next[static_cast<std::size_t>(d)] = out[0];
    }
    const int32_t length = len(text);
    const int64_t innerRounds = int64_t{addInt32(addInt32(length, s.RoundBias), s.KeyOffset)} -
                                s.walkInt32(kWalkShufInnerStartEnc) + 1;
    const BulkRounds bulk = bulkRounds(length, innerRounds, inner);
    if (!bulk.possible) {
        return Fast::NotPossible;
    }
    for (int64_t m = 0; m < outer; ++m) {
        ui.pumpMessages();
        if (!passRounds(s, ui, innerRounds) || !passRounds(s, ui, length)) {
            text.clear();
            return Fast::Stopped;
        }
    }
    if (bulk.permutation) {
        text = bulk.permutation->applyPower(text, innerRounds * outer);
    }
    // Where each digit ends after `outer` shifts.
    std::array<char16_t, 10> after{};
    for (int d = 0; d < 10; ++d) {
        char16_t c = static_cast<char16_t>(u'0' + d);
        for (int64_t m = 0; m < outer; ++m) {
            c = next[static_cast<std::size_t>(c - u'0')];
        }
        after[static_cast<std::size_t>(d)] = c;
    }
    for (char16_t& c : text) {
        c = after[c >= u'0' && c <= u'9' ? static_cast<std::size_t>(c - u'0') : 0];
    }
    return Fast::Done;
}

} // namespace

bool shuffleShiftRounds(Session& s, UiPort& ui, Text& text) {
    text = reversed(text);
    if (text.empty()) {
        return true;
    }
    int32_t bound = addInt32(s.walkInt32(kWalkShufOuterTermEnc), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, s.NumberByteA);
    const TextRound inner = [&](const Text& t) {
        Text u = t;
        for (std::size_t c = 0; c < kHeads.size(); ++c) {
            const int32_t head = s.walkInt32(*kHeads[c]);
            const int64_t tail = len(u) - int64_t{s.walkInt32(*kTails[c])};
            u = c == 1 ? rotateCut(u, head, tail) : reverseMoveCut(u, head, tail);
        }
        return u;
    };
    // Below the threshold a digit gains the step; any other becomes the fixed digit.
    const double threshold = s.walk(kWalkShufThreshold);
    const double step = s.walk(kWalkShufStepEnc);
    const double fixed = s.walk(kWalkShufFixedEnc);
    const auto shift = [&](double v) { return numberText(threshold > v ? v + step : fixed); };
    const int64_t start = s.walkInt32(kWalkShufOuterStartEnc);
    const Fast fast = allRoundsAtOnce(s, ui, text, int64_t{bound} - start + 1, inner, shift);
    if (fast != Fast::NotPossible) {
        return fast == Fast::Done;
    }
    for (int64_t m = start; m <= bound; ++m) {
        ui.pumpMessages();
        const int32_t innerBound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
        const int64_t innerRounds =
            static_cast<int64_t>(innerBound) - s.walkInt32(kWalkShufInnerStartEnc) + 1;
        text = runRounds(s, ui, text, innerRounds, inner);
        if ((innerRounds > 0 && s.stopRequested()) ||
            !mapPositions(s, ui, text, s.walkInt32(kWalkShufStartEnc), s.walkInt32(kWalkShufSlice),
                          shift)) {
            text.clear();
            return false;
        }
    }
    return true;
}

void insertFormattedGroup(Session& s, UiPort& ui, Text& text) {
    text = RelayInsertFormattedGroup(s, ui, text);
}

} // namespace korimaru

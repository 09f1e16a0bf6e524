#include "core/KeyTransposeComposite.h"

#include "core/KeyTranspose.h"
#include "relays/KeyTranspose2Relay.h"
#include "relays/KeyTransposeRelays.h"
#include "runtime/Number.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/SplitTwoStreams.h"

#include <array>
#include <span>

namespace korimaru {

namespace {

using Step = Text (*)(Session&, UiPort&, const Text&);

Text reverseStep(Session&, UiPort&, const Text& text) {
    return reversed(text);
}

constexpr std::array<Step, 4> kMix1 = {&SplitTwoStreams, &KeyTranspose2, &reverseStep,
                                       &KeyTranspose4};
constexpr std::array<Step, 4> kUnmix1 = {&KeyUntranspose4, &reverseStep, &KeyUntranspose2,
                                         &MergeTwoStreams};
constexpr std::array<Step, 3> kMix2 = {&KeyTranspose2, &reverseStep, &KeyTranspose4};
constexpr std::array<Step, 3> kUnmix2 = {&KeyUntranspose4, &reverseStep, &KeyUntranspose2};
constexpr std::array<Step, 7> kRounds = {&RelayKeyTranspose2, &reverseStep,   &KeyTranspose4,
                                         &reverseStep,        &KeyTranspose1, &reverseStep,
                                         &KeyTranspose3};
constexpr std::array<Step, 7> kUnrounds = {
    &KeyUntranspose3, &reverseStep, &RelayKeyUntranspose1, &reverseStep,
    &KeyUntranspose4, &reverseStep, &KeyUntranspose2};

// `rounds` rounds of `steps`, each on the result of the one before. A stop
// seen after any step ends the layer with the empty text at once: nothing
// partly transposed is returned, and no step is handed the empty text a
// stopped split or merge gives back.
Text runLayer(Session& s, UiPort& ui, const Text& text, int32_t rounds,
              std::span<const Step> steps) {
    Text working = text;
    for (int32_t round = 1; round <= rounds; ++round) {
        ui.pumpMessages();
        for (Step step : steps) {
            working = step(s, ui, working);
            if (s.stopRequested()) {
                return {};
            }
        }
    }
    return working;
}

} // namespace

int32_t keyTransposeMixRounds(const Text& key) {
    const uint8_t k = checkedByte(len(key));
    const int32_t n = k == 0 ? 7 : k;
    return n / 7 + 3;
}

int32_t keyTransposeRoundCount(const Text& count) {
    const double rounded = roundHalfEven(readNumber(count));
    // The count is a 16-bit number and the round counter a byte: a count the
    // counter could not pass (255 and more) fails before any round.
    if (rounded < -32768 || rounded >= 255) {
        raise(ErrorKind::Overflow, "key-code transposition rounds: a count of " +
                                       toUtf8(numberText(rounded)) + " does not fit");
    }
    return rounded <= 0 ? 1 : static_cast<int32_t>(rounded);
}

Text KeyTransposeMix1(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(ui.keyCodeText()), kMix1);
}

Text KeyUntransposeMix1(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(ui.keyCodeText()), kUnmix1);
}

Text KeyTransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(ui.keyCodeText()) + 1, kMix2);
}

Text KeyUntransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(ui.keyCodeText()) + 1, kUnmix2);
}

Text KeyTransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    return runLayer(s, ui, text, keyTransposeRoundCount(count), kRounds);
}

Text KeyUntransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    return runLayer(s, ui, text, keyTransposeRoundCount(count), kUnrounds);
}

} // namespace korimaru

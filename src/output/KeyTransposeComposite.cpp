#include "output/KeyTransposeComposite.h"

#include "output/KeyTranspose.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/Number.h"
#include "runtime/PumpRounds.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/SplitTwoStreams.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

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

// The round counter is a byte: after a 255th round it cannot step on, so a
// layer of 255 rounds raises there, its rounds and their pumps passed (a stop
// in them ends it first, as ever).
void afterTheLastRound(int32_t rounds) {
    if (rounds >= 255) {
        raise(ErrorKind::Overflow,
              "key-code transposition rounds: the round counter steps past 255");
    }
}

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
    afterTheLastRound(rounds);
    return working;
}

// The Rounds pair's round as members: the pair of each member in the order
// the round runs them, 0 standing for a reversal of the whole text.
constexpr std::array<int32_t, 7> kRoundsPairs = {2, 0, 4, 0, 1, 0, 3};
constexpr std::array<int32_t, 7> kUnroundsPairs = {3, 0, 1, 0, 4, 0, 2};

// The Rounds pair, as runLayer runs `literal` but without repeating work:
// every step of a round keeps the text's length and only moves positions, so
// the round is one permutation of positions, built once, and `rounds` rounds
// are its power. The pumps and stop tests of every member of every round are
// still passed, in their order (the members' pumps in bulk): the layer ends
// with the empty text whenever runLayer would, having passed the same pump
// points. A text too short for a member takes the literal road, which raises
// in the first round, after the pumps that come before the failing move.
Text runRoundsLayer(Session& s, UiPort& ui, const Text& text, int32_t rounds, bool inverse,
                    std::span<const Step> literal) {
    const std::array<int32_t, 7>& pairs = inverse ? kUnroundsPairs : kRoundsPairs;
    const int32_t length = len(text);
    std::vector<KeyTransposeMember> members;
    for (int32_t pair : pairs) {
        if (pair == 0) {
            continue;
        }
        members.push_back(keyTransposeMember(s, pair, inverse));
        if (members.back().rounds >= 1 && longestCut(members.back().round) > length) {
            return runLayer(s, ui, text, rounds, literal);
        }
    }

    PositionPermutation round = PositionPermutation::identity(length);
    std::size_t next = 0;
    for (int32_t pair : pairs) {
        if (pair == 0) {
            round = round.then(PositionPermutation::reversal(length));
            continue;
        }
        const KeyTransposeMember& m = members[next++];
        if (m.rounds >= 1) {
            round = round.then(PositionPermutation::ofRound(length, m.round).power(m.rounds));
        }
    }

    for (int32_t r = 1; r <= rounds; ++r) {
        ui.pumpMessages();
        for (const KeyTransposeMember& m : members) {
            if (m.rounds >= 1) {
                ui.pumpMessages();
                pumpRounds(s, ui, 1, m.rounds, m.stopTestEvery);
            }
            if (s.stopRequested()) {
                return {};
            }
        }
    }
    afterTheLastRound(rounds);
    return round.applyPower(text, rounds);
}

} // namespace

int32_t keyTransposeMixRounds(const Text& key) {
    const uint8_t k = checkedByte(len(key));
    const int32_t n = k == 0 ? 7 : k;
    return n / 7 + 3;
}

int32_t keyTransposeRoundCount(const Text& count) {
    const double rounded = roundHalfEven(readNumber(count));
    // The count is a 16-bit number and the round count a byte: a count above
    // 255 fails before any round (255 itself fails after its rounds, where
    // the round counter steps past it).
    if (rounded < -32768 || rounded > 255) {
        raise(ErrorKind::Overflow, "key-code transposition rounds: a count of " +
                                       toUtf8(numberText(rounded)) + " does not fit");
    }
    return rounded <= 0 ? 1 : static_cast<int32_t>(rounded);
}

Text KeyTransposeMix1(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(s.KeyCode), kMix1);
}

Text KeyUntransposeMix1(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(s.KeyCode), kUnmix1);
}

Text KeyTransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(s.KeyCode) + 1, kMix2);
}

Text KeyUntransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return runLayer(s, ui, text, keyTransposeMixRounds(s.KeyCode) + 1, kUnmix2);
}

Text KeyTransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    return runRoundsLayer(s, ui, text, keyTransposeRoundCount(count), false, kRounds);
}

Text KeyUntransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    return runRoundsLayer(s, ui, text, keyTransposeRoundCount(count), true, kUnrounds);
}

int64_t keyTransposeRoundsPumps(const Session& s) {
    int64_t pumps = 1;
    for (int32_t pair : kRoundsPairs) {
        if (pair != 0) {
            pumps += std::max<int64_t>(keyTransposeMember(s, pair, false).rounds, 0);
        }
    }
    return pumps;
}

} // namespace korimaru

#pragma once

// Rounds that only rearrange positions, run many times at once.
//
// Several setup stages repeat one fixed round of cuts (rotations, reversed
// moves) for hundreds of rounds, letting the window process its messages at
// the start of every round and testing the stop flags after it. When a round
// keeps the text's length and every character, it is one permutation of the
// positions for that length; r rounds are its r-th power, which its cycles
// give at once. The permutation is found by running the stage's own round on
// texts of position markers, so the round is written once, as text cuts (a
// text longer than 65,536 characters takes two marker texts: the low and the
// high 16 bits of each position, since one character holds 16 bits).

#include "runtime/Session.h"
#include "runtime/Text.h"
#include "runtime/UiPort.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korimaru {

using TextRound = std::function<Text(const Text&)>;

class RoundPermutation {
public:
    // What `round` does to the positions of a text of `length` characters, or
    // nothing when it does not merely rearrange them (it changes the length,
    // drops or repeats a character). The round must treat every text of that
    // length alike (cuts do). A run-time error of the round rises.
    static std::optional<RoundPermutation> of(int32_t length, const TextRound& round);

    // The text after `rounds` rounds (0 gives it back). Its length must be the
    // permutation's.
    Text applyPower(const Text& text, int64_t rounds) const;

private:
    std::vector<uint32_t> from_; // from_[i]: the position whose character a round brings to i
};

// What a loop that runs `rounds` rounds of `round` as one power needs: whether
// it can (false when a round would raise on a text of `length` characters or
// does not merely rearrange it: the loop then runs its rounds one by one), and
// the permutation (none when there is no round to run).
struct BulkRounds {
    bool possible = true;
    std::optional<RoundPermutation> permutation;
};
BulkRounds bulkRounds(int32_t length, int64_t rounds, const TextRound& round);

// The pump points and stop tests of `rounds` rounds: a pump at the start of
// every round, a stop test after it. False when a stop ended them.
bool passRounds(Session& s, UiPort& ui, int64_t rounds);

// `rounds` rounds of `round` over `text` with their pumps and stop tests, by
// the permutation's power when the round merely rearranges positions, else one
// round after the other. The empty text when a stop ends them; a run-time error
// of a round rises after that round's pump.
Text runRounds(Session& s, UiPort& ui, const Text& text, int64_t rounds, const TextRound& round);

} // namespace korimaru

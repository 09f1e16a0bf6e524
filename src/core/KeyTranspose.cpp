#include "core/KeyTranspose.h"

#include "core/PositionPermutation.h"
#include "key/KeyDigitSum.h"
#include "runtime/Number.h"

#include <array>
#include <vector>

namespace korimaru {

namespace {

constexpr Move H(int32_t n) {
    return {MoveKind::Head, n};
}
constexpr Move R(int32_t k) {
    return {MoveKind::Rotate, k};
}

constexpr std::array<Move, 3> kRound2 = {H(3), H(4), H(3)};
constexpr std::array<Move, 5> kRound3 = {H(4), H(5), H(3), H(4), R(3)};

// One round of a member: its moves, and for the inverse member the inverse
// moves in the reverse order.
std::vector<Move> roundOf(std::span<const Move> forward, bool inverse) {
    std::vector<Move> moves(forward.begin(), forward.end());
    if (!inverse) {
        return moves;
    }
    std::vector<Move> back;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        back.push_back(
            {it->kind == MoveKind::Head ? MoveKind::HeadBack : MoveKind::RotateBack, it->count});
    }
    return back;
}

std::vector<Move> round1(TextView key, bool inverse) {
    const std::array<Move, 8> forward = {
        H(keyTransposeFirstCut(key)), H(4), H(5), H(3), H(4), H(2), H(3), R(2)};
    return roundOf(forward, inverse);
}

std::vector<Move> round2(bool inverse) {
    const std::array<Move, 4> forward = {kRound2[0], kRound2[1], kRound2[2], R(2)};
    return roundOf(forward, inverse);
}

// Pairs 1-3: `rounds` rounds, a message pump at the start of each and a stop
// test at its end. The permutation is built in the first round, after its
// pump, so a text too short for a move fails where the first move would.
Text runRounds(Session& s, UiPort& ui, const Text& text, int32_t rounds,
               const std::vector<Move>& round) {
    if (rounds < 1) {
        return text;
    }
    ui.pumpMessages();
    const PositionPermutation perm = PositionPermutation::ofRound(len(text), round);
    int64_t done = 1;
    while (done < rounds && !s.stopRequested()) {
        ui.pumpMessages();
        ++done;
    }
    return perm.applyPower(text, done);
}

// The counts and the cut of pair 4.
struct NestedRounds {
    int64_t outer;
    int64_t inner;
    int32_t cut;
};

NestedRounds nestedRounds(const Session& s, TextView key) {
    const int32_t a = (len(key) + 2) / 2;
    const int32_t b = (addByte(s.SetupByteA, s.SetupByteB) + 3) / 3;
    const int32_t ab = a + b;
    const int32_t cut = ab % 3 == 0 ? 4 : ab % 2 == 0 ? 5 : 6;
    return {ab, static_cast<int64_t>(s.KeyParameter) * a + b, cut};
}

std::vector<Move> round4(int32_t cut, bool inverse) {
    const std::array<Move, 4> forward = {H(cut), H(2), H(3), R(2)};
    return roundOf(forward, inverse);
}

} // namespace

int32_t keyTransposeFirstCut(TextView key) {
    static constexpr std::array<int32_t, 10> kCutByLastDigit = {2, 2, 2, 3, 4, 5, 4, 5, 6, 7};
    return kCutByLastDigit[static_cast<std::size_t>(keyDigitSum(key) % 10)];
}

Text KeyTranspose1(Session& s, UiPort& ui, const Text& text) {
    const Text key = ui.keyCodeText();
    return runRounds(s, ui, text, s.KeyParameter + len(key) + 2, round1(key, false));
}

Text KeyUntranspose1(Session& s, UiPort& ui, const Text& text) {
    const Text key = ui.keyCodeText();
    return runRounds(s, ui, text, s.KeyParameter + len(key) + 2, round1(key, true));
}

Text KeyTranspose2(Session& s, UiPort& ui, const Text& text) {
    const int32_t k = len(ui.keyCodeText());
    return runRounds(s, ui, text, 2 * s.KeyParameter + k - 1, round2(false));
}

Text KeyUntranspose2(Session& s, UiPort& ui, const Text& text) {
    const int32_t k = len(ui.keyCodeText());
    return runRounds(s, ui, text, 2 * s.KeyParameter + k - 1, round2(true));
}

Text KeyTranspose3(Session& s, UiPort& ui, const Text& text) {
    const int32_t k = len(ui.keyCodeText());
    return runRounds(s, ui, text, 3 * s.KeyParameter + k + 4, roundOf(kRound3, false));
}

Text KeyUntranspose3(Session& s, UiPort& ui, const Text& text) {
    const int32_t k = len(ui.keyCodeText());
    return runRounds(s, ui, text, 3 * s.KeyParameter + k + 4, roundOf(kRound3, true));
}

// (A + B) outer rounds of (KP·A + B) inner rounds; the stop flags are tested
// after every outer round only.
Text KeyTranspose4(Session& s, UiPort& ui, const Text& text) {
    const NestedRounds n = nestedRounds(s, ui.keyCodeText());
    ui.pumpMessages();
    const PositionPermutation perm = PositionPermutation::ofRound(len(text), round4(n.cut, false));
    int64_t done = 1;
    for (int64_t outer = 1; outer <= n.outer; ++outer) {
        for (int64_t inner = outer == 1 ? 2 : 1; inner <= n.inner; ++inner) {
            ui.pumpMessages();
            ++done;
        }
        if (s.stopRequested()) {
            break;
        }
    }
    return perm.applyPower(text, done);
}

// The same rounds; the stop flags are tested after every inner round.
Text KeyUntranspose4(Session& s, UiPort& ui, const Text& text) {
    const NestedRounds n = nestedRounds(s, ui.keyCodeText());
    ui.pumpMessages();
    const PositionPermutation perm = PositionPermutation::ofRound(len(text), round4(n.cut, true));
    int64_t done = 1;
    const int64_t all = n.outer * n.inner;
    while (done < all && !s.stopRequested()) {
        ui.pumpMessages();
        ++done;
    }
    return perm.applyPower(text, done);
}

} // namespace korimaru

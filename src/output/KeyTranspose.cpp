/*
 * Reorders a text by repeating one round of moves many times, with the round and its count drawn
 * from the key settings. keyTransposeMember turns a pair number and a direction into data, and
 * runKeyTransposeMember serves the window for the rounds and then permutes the text once. The
 * eight named functions join the two, so a member's moves and count are fixed before its first
 * message pump.
 */
#include "output/KeyTranspose.h"

#include "key/KeyDigitSum.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "runtime/PumpRounds.h"

#include <array>
#include <span>

namespace korimaru {

namespace {

constexpr Move H(int32_t n) {
    return {MoveKind::Head, n};
}
constexpr Move R(int32_t k) {
    return {MoveKind::Rotate, k};
}

// One round of a member: its moves, and for the inverse member the inverse
// moves in the reverse order.
std::vector<Move> roundOf(std::span<const Move> forward, bool inverse) {
    std::vector<Move> moves(forward.begin(), forward.end());
    if (!inverse) {
        return moves;
    }
    // The last move has to be undone first: H(3) H(4) H(3) R(2) becomes a RotateBack of 2, then
    // HeadBack of 3, 4 and 3.
    std::vector<Move> back;
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        back.push_back(
            {it->kind == MoveKind::Head ? MoveKind::HeadBack : MoveKind::RotateBack, it->count});
    }
    return back;
}

// The counts and the cut of pair 4.
struct NestedRounds {
    int64_t outer;
    int64_t inner;
    int32_t cut;
};

// A key of 8 characters, setup bytes 10 and 20 and KeyParameter 5 give a = 5, b = 33 / 3 = 11 and
// 16 outer rounds. 16 is even but no multiple of 3, so the cut is 5; each outer round has 5 * 5 +
// 11 = 36 inner ones.
NestedRounds nestedRounds(const Session& s, TextView key) {
    const int32_t a = (len(key) + 2) / 2;
    const int32_t b = (addByte(s.SetupByteA, s.SetupByteB) + 3) / 3;
    const int32_t ab = a + b;
    const int32_t cut = ab % 3 == 0 ? 4 : ab % 2 == 0 ? 5 : 6;
    return {ab, static_cast<int64_t>(s.KeyParameter) * a + b, cut};
}

} // namespace

int32_t keyTransposeFirstCut(TextView key) {
    // Digits 0 and 1 are raised to 2 and those from 6 up lowered by 2, which keeps the cut within
    // 2-7: a digit sum of 27 ends in 7 and gives 5.
    static constexpr std::array<int32_t, 10> kCutByLastDigit = {2, 2, 2, 3, 4, 5, 4, 5, 6, 7};
    return kCutByLastDigit[static_cast<std::size_t>(keyDigitSum(key) % 10)];
}

KeyTransposeMember keyTransposeMember(const Session& s, int32_t pair, bool inverse) {
    const Text& key = s.KeyCode;
    const int64_t k = len(key);
    const int64_t kp = s.KeyParameter;
    KORIMARU_CHECK(pair >= 1 && pair <= 4, "keyTransposeMember: pairs 1-4");
    if (pair == 1) {
        const std::array<Move, 8> forward = {
            H(keyTransposeFirstCut(key)), H(4), H(5), H(3), H(4), H(2), H(3), R(2)};
        return {roundOf(forward, inverse), kp + k + 2, 1};
    }
    if (pair == 2) {
        const std::array<Move, 4> forward = {H(3), H(4), H(3), R(2)};
        return {roundOf(forward, inverse), 2 * kp + k - 1, 1};
    }
    if (pair == 3) {
        const std::array<Move, 5> forward = {H(4), H(5), H(3), H(4), R(3)};
        return {roundOf(forward, inverse), 3 * kp + k + 4, 1};
    }
    const NestedRounds n = nestedRounds(s, key);
    const std::array<Move, 4> forward = {H(n.cut), H(2), H(3), R(2)};
    // The forward member tests the stop flags after every outer round only,
    // the inverse after every inner round.
    return {roundOf(forward, inverse), n.outer * n.inner, inverse ? 1 : n.inner};
}

// The first round's pump comes before the permutation is built, so a text too
// short for a move fails where the first move would.
Text runKeyTransposeMember(Session& s, UiPort& ui, const Text& text, const KeyTransposeMember& m) {
    // Pair 2 gets here with KeyParameter 0 and a key of one character: 0 + 1 - 1 = 0 rounds.
    // Leaving before the permutation is built is what lets a text too short for the moves through.
    if (m.rounds < 1) {
        return text;
    }
    ui.pumpMessages();
    const PositionPermutation perm = PositionPermutation::ofRound(len(text), m.round);
    // The 1 counts the first round's pump, already made above. After a stop, done holds the rounds
    // that were completed, and the text is moved by just that many.
    const int64_t done = pumpRounds(s, ui, 1, m.rounds, m.stopTestEvery);
    return perm.applyPower(text, done);
}

Text KeyTranspose1(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 1, false));
}

Text KeyUntranspose1(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 1, true));
}

Text KeyTranspose2(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 2, false));
}

Text KeyUntranspose2(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 2, true));
}

Text KeyTranspose3(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 3, false));
}

Text KeyUntranspose3(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 3, true));
}

Text KeyTranspose4(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 4, false));
}

Text KeyUntranspose4(Session& s, UiPort& ui, const Text& text) {
    return runKeyTransposeMember(s, ui, text, keyTransposeMember(s, 4, true));
}

} // namespace korimaru

#pragma once

// The key-code transpositions KeyTranspose1-KeyTranspose4 and their exact
// inverses KeyUntranspose1-KeyUntranspose4. Each returns a new text of the
// same length holding the same characters in another order; the order depends
// only on the text's length, the key code (Session::KeyCode: the key box's
// whole text as the command took it, never the live box), KeyParameter and,
// for the fourth pair, SetupByteA and SetupByteB. Each member repeats one
// fixed round of moves (output/PositionPermutation.h); K is the length of the
// key code, KP KeyParameter:
//
//   pair  rounds                   forward round                             shortest
//   1     KP + K + 2               H(c1) H(4) H(5) H(3) H(4) H(2) H(3) R(2)  max(c1, 5)
//   2     2·KP + K - 1             H(3) H(4) H(3) R(2)                       4
//   3     3·KP + K + 4             H(4) H(5) H(3) H(4) R(3)                  5
//   4     (A + B) outer rounds of  H(c4) H(2) H(3) R(2)                      c4
//         KP·A + B inner rounds
//
// The inverse member applies the inverse moves in the reverse order, round for
// round. c1 (2-7) comes from the last digit of keyDigitSum(key)
// (key/KeyDigitSum.h); A = Int((K + 2) / 2); B = Int((SetupByteA + SetupByteB
// + 3) / 3), the two bytes summed in byte arithmetic (Overflow above 255);
// c4 = 4 when A + B is a multiple of 3, else 5 when it is even, else 6.
//
// Every round (every inner round of pair 4) first lets the window process its
// messages. Stops: pairs 1-3 test the stop flags after every round,
// KeyTranspose4 after every outer round, KeyUntranspose4 after every inner
// round; a stop ends the call with the text as transposed so far. A member
// with no round to run (only pair 2 can have none) returns the text
// unchanged, even an empty one. A text shorter than the member's shortest
// length raises InvalidArgument in the first round. Nothing is trapped.
//
// The rounds are counted while the window is served (their pumps passed in
// bulk, runtime/PumpRounds.h); the text itself is permuted once, by the power
// of the round's permutation, so a member costs O(length) however many rounds
// it runs (up to about 219,000 for pair 4).

#include "output/PositionPermutation.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>
#include <vector>

namespace korimaru {

Text KeyTranspose1(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose2(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose3(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose4(Session& s, UiPort& ui, const Text& text);

Text KeyUntranspose1(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose2(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose3(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose4(Session& s, UiPort& ui, const Text& text);

// The first cut of pair 1 for a key code: 2-7.
int32_t keyTransposeFirstCut(TextView key);

// A member as data, for the layers that compose many of them: the moves of its
// round, the rounds it runs, and every how many rounds it tests the stop flags
// (1, or KP·A + B for KeyTranspose4).
struct KeyTransposeMember {
    std::vector<Move> round;
    int64_t rounds;
    int64_t stopTestEvery;
};

// The member of pair `pair` (1-4), forward or inverse, with the session's key
// code, KeyParameter and setup bytes as they stand.
KeyTransposeMember keyTransposeMember(const Session& s, int32_t pair, bool inverse);

// Runs a member on `text`, pumps and stops included: KeyTransposeN or
// KeyUntransposeN.
Text runKeyTransposeMember(Session& s, UiPort& ui, const Text& text, const KeyTransposeMember& m);

} // namespace korimaru

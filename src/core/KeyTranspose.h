#pragma once

// The key-code transpositions KeyTranspose1-KeyTranspose4 and their exact
// inverses KeyUntranspose1-KeyUntranspose4. Each returns a new text of the
// same length holding the same characters in another order; the order depends
// only on the text's length, the key box's whole text (read once, at the start
// of the call), KeyParameter and, for the fourth pair, SetupByteA and
// SetupByteB. Each member repeats one fixed round of moves (core/
// PositionPermutation.h); K is the length of the key box's text, KP
// KeyParameter:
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
// The rounds are counted while the window is served; the text itself is
// permuted once, by the power of the round's permutation, so a member costs
// O(length) however many rounds it runs (up to about 219,000 for pair 4).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text KeyTranspose1(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose2(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose3(Session& s, UiPort& ui, const Text& text);
Text KeyTranspose4(Session& s, UiPort& ui, const Text& text);

Text KeyUntranspose1(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose2(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose3(Session& s, UiPort& ui, const Text& text);
Text KeyUntranspose4(Session& s, UiPort& ui, const Text& text);

// The first cut of pair 1 for a key box text: 2-7.
int32_t keyTransposeFirstCut(TextView key);

} // namespace korimaru

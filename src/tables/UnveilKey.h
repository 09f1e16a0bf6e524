#pragma once

// The unveiling key: built afresh at every call of UnveilDigits from stored
// texts, and never stored whole. Nine scrambled expressions are cleaned,
// their markers turned into digits and evaluated (Eval); their values V1-V9
// give eight block numbers, two removal texts and the cut of the key; eight
// stored pieces, cleaned of filler and of their cut digits, are joined in
// reverse order, the removal texts taken out, and the cut reversed is the key.
//
// The arithmetic on V1-V9 is in double precision, each step checked (an
// overflow or invalid operation raises FloatingPoint); the conversions to
// 32 bits round half to even and raise Overflow out of range.

#include "runtime/Text.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

#include <array>
#include <cstdint>

namespace korimaru {

// V1 … V9 (index 0 … 8): the numbers read back from the evaluated expressions.
using KeyExpressionValues = std::array<double, 9>;

// Steps 1-4: the nine expressions reversed, cleaned of the 81 filler
// characters (one message pump per filler character), their placeholders
// turned into brackets and their markers into digits (MarkersToDigits).
std::array<Text, 9> cleanKeyExpressions(UiPort& ui, const UnveilData& data);

// Step 5: each cleaned expression evaluated and read back from its decimal text.
KeyExpressionValues evaluateKeyExpressions(const std::array<Text, 9>& expressions);

// The eight block numbers N1 … N8: each round(F − num(txt(A) & txt(B))).
std::array<int32_t, 8> unveilBlockNumbers(const KeyExpressionValues& v);

// The removal texts U1 (four numbers) and U2 (six numbers), in decimal, joined.
Text unveilRemovalText1(const KeyExpressionValues& v);
Text unveilRemovalText2(const KeyExpressionValues& v);

// Where the key is cut from the joined pieces: start = round(V7·V4 + V3),
// length = round((V8·V6 − V3) + (V8·V6 + V6)).
struct UnveilKeyCut {
    int32_t start = 0;
    int32_t length = 0;
};
UnveilKeyCut unveilKeyCut(const KeyExpressionValues& v);

// The cut digits D1 … D8: each PieceCutDigits text without its reversed block
// number, reversed.
std::array<Text, 8> unveilCutDigits(const UnveilKeyTexts& texts,
                                    const std::array<int32_t, 8>& blocks);

// Steps 1-14: the whole key. Lets the window process its messages 81 + 9 + 99
// times; reads no flag. Raises (traps nothing): an expression Eval cannot
// evaluate, a floating-point fault, a number out of 32 bits, a cut start below
// 1 or a negative cut length.
Text buildUnveilKey(UiPort& ui, const UnveilData& data = builtInUnveilData());

} // namespace korimaru

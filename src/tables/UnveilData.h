#pragma once

// Everything the unveiling of the hidden digit strings is built from: the
// stored texts of the unveiling key, the marker table, the filler shared with
// the digit sources, the constants of the three stages and the stored digit
// sources themselves. The program's own are generated (tables/generated/);
// builtInUnveilData() and builtInDigitSources() assemble them. Tests and the
// generator pass other data to the same procedures.

#include "runtime/Text.h"
#include "tables/UnveilStageWalks.h"

#include <array>
#include <span>

namespace korimaru {

// The stored texts the unveiling key is made of.
struct UnveilKeyTexts {
    // Removed from the expressions first; 81 distinct characters, no digit.
    TextView ExpressionFiller;
    // The nine scrambled expressions, stored reversed; no decimal digit.
    std::array<TextView, 9> KeyExpressions{};
    // The characters that stand for "(" and ")" in the stored expressions.
    char16_t OpenPlaceholder = u'(';
    char16_t ClosePlaceholder = u')';
    // 13 digits each: a cut of the piece after its block number is removed.
    std::array<TextView, 8> PieceCutDigits{};
    // Digits mixed with filler, stored reversed.
    std::array<TextView, 8> UnveilPieces{};
};

// The nine marker characters of MarkersToDigits: Markers[k - 1] stands for
// the digit k.
using DigitMarkers = std::array<char16_t, 9>;

struct UnveilData {
    UnveilKeyTexts KeyTexts;
    DigitMarkers Markers{};
    // 99 distinct characters, no digit: removed from the key pieces and from
    // the stored digit sources alike.
    TextView DigitFiller;
    UnveilStage1Walks Stage1;
    UnveilStage2Walks Stage2;
    UnveilStage3Walks Stage3;
};

// The stored sources of DigitsShort, DigitsLong and DigitsLongAlt: digits
// among filler characters, as runs of pieces; the first piece of each is
// stored reversed.
struct HiddenDigitSources {
    std::span<const TextView> Short;
    std::span<const TextView> Long;
    std::span<const TextView> LongAlt;
};

const UnveilData& builtInUnveilData();
const HiddenDigitSources& builtInDigitSources();

} // namespace korimaru

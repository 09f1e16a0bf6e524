#pragma once

// The phrase dictionary as the twenty-four stages read it: entry n's phrase
// and token, and which entries each pack and unpack stage walks.
//
// Token rule: entry n (1-8,961) packs to two characters, a separator (TAB for
// entries 1-7,240, CR for 7,241-8,961) and PhraseTokenList character
// ((n - 1) mod 7,240) + 1. So entries n and n + 7,240 share their token
// character and differ in the separator only.
//
// Slices: the pack stages cut the dictionary, from entry 1 upwards, into runs
// of 757, ten times 756 and 644 entries; the unpack stages cut the reversed
// dictionary, from entry 8,961 downwards, into runs of the same sizes, so an
// unpack stage is not the mirror of one pack stage.

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

inline constexpr int32_t PhraseEntryCount = 8961;
// Entries up to this one take TAB as their separator, the rest CR.
inline constexpr int32_t LastTabTokenEntry = 7240;
inline constexpr int32_t PhraseStageCount = 12;

// Entry n's phrase (1 <= n <= PhraseEntryCount).
TextView phraseOf(int32_t n);
// Entry n's separator and token character.
char16_t phraseSeparatorOf(int32_t n);
char16_t phraseTokenCharOf(int32_t n);

// The entries a stage walks: `count` of them from `first`, upwards for a pack
// stage, downwards for an unpack stage.
struct PhraseSlice {
    int32_t first;
    int32_t count;
};
// stage: 1-12.
PhraseSlice packSlice(int stage);
PhraseSlice unpackSlice(int stage);

} // namespace korimaru

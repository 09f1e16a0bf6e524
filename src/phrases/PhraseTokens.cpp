/*
 * Maps a 1-based entry number to its phrase, separator and token character, and a stage number to
 * its entries. Both slice functions start from countedSlice, which gives the entries passed before
 * a stage. Each turns that offset into a first entry for its own direction.
 */
#include "phrases/PhraseTokens.h"

#include "phrases/generated/PhraseDictionary.h"
#include "phrases/generated/PhraseTokenList.h"
#include "runtime/Check.h"

namespace korimaru {

namespace {

static_assert(PhraseDictionarySize == PhraseEntryCount);
static_assert(PhraseTokenListSize == LastTabTokenEntry);

constexpr int32_t FirstSliceSize = 757;
constexpr int32_t SliceSize = 756;
constexpr int32_t LastSliceSize = 644;
static_assert(FirstSliceSize + 10 * SliceSize + LastSliceSize == PhraseEntryCount);

// The size of slice `stage`, and how many entries come before it.
PhraseSlice countedSlice(int stage) {
    KORIMARU_CHECK(stage >= 1 && stage <= PhraseStageCount, "phrase stage out of range");
    if (stage == 1) {
        return {0, FirstSliceSize};
    }
    // Stage 3 comes after 757 + 756 * 1 = 1,513 entries, so packSlice(3) starts at entry 1,514.
    const int32_t before = FirstSliceSize + SliceSize * (stage - 2);
    return {before, stage == PhraseStageCount ? LastSliceSize : SliceSize};
}

void checkEntry(int32_t n) {
    KORIMARU_CHECK(n >= 1 && n <= PhraseEntryCount, "phrase entry out of range");
}

} // namespace

TextView phraseOf(int32_t n) {
    checkEntry(n);
    return PhraseDictionary[static_cast<size_t>(n - 1)];
}

char16_t phraseSeparatorOf(int32_t n) {
    checkEntry(n);
    return n <= LastTabTokenEntry ? u'\t' : u'\r';
}

char16_t phraseTokenCharOf(int32_t n) {
    checkEntry(n);
    // Entry 7,241 gives index 7,240 % 7,240 = 0, the character of entry 1.
    return PhraseTokenList[static_cast<size_t>((n - 1) % LastTabTokenEntry)];
}

PhraseSlice packSlice(int stage) {
    const PhraseSlice s = countedSlice(stage);
    return {s.first + 1, s.count};
}

PhraseSlice unpackSlice(int stage) {
    const PhraseSlice s = countedSlice(stage);
    // Stage 12 has 8,317 entries before it, so it starts at 8,961 - 8,317 = 644 and ends at entry
    // 1.
    return {PhraseEntryCount - s.first, s.count};
}

} // namespace korimaru

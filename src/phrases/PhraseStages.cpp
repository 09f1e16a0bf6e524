/*
 * Walks a stage's dictionary slice entry by entry, swapping phrases for two-character tokens or
 * tokens for phrases. Both directions edit one working copy, so each entry sees what earlier ones
 * changed. The pumps depend on the entry's place k, not on whether its phrase or token was found.
 */
#include "phrases/PhraseStages.h"

#include "phrases/PhraseTokens.h"

namespace korimaru {

namespace {

constexpr int32_t EntriesPerPump = 42;

} // namespace

bool packPumpsBefore(int32_t k) {
    return (k - 1) % EntriesPerPump == 0;
}

// Unpack stage 1 holds one entry more than the others and breathes one entry
// later, before 44, 86, …; the others as the pack stages.
bool unpackPumpsBefore(int stage, int32_t k) {
    if (stage != 1 || k == 1) {
        return packPumpsBefore(k);
    }
    // Without k > 2, entry 2 would pump as well, since (2 - 2) % 42 is 0.
    return k > 2 && (k - 2) % EntriesPerPump == 0;
}

Text packPhraseSlice(UiPort& ui, const Text& text, int stage) {
    const PhraseSlice slice = packSlice(stage);
    Text work = text;
    for (int32_t k = 1; k <= slice.count; ++k) {
        if (packPumpsBefore(k)) {
            ui.pumpMessages();
        }
        // k counts from 1, so the first entry is slice.first itself.
        const int32_t n = slice.first + k - 1;
        const TextView phrase = phraseOf(n);
        if (work.find(phrase) == Text::npos) {
            continue;
        }
        const char16_t token[] = {phraseSeparatorOf(n), phraseTokenCharOf(n)};
        work = replaceAll(work, phrase, TextView(token, 2));
    }
    return work;
}

Text unpackPhraseSlice(UiPort& ui, const Text& text, int stage) {
    const PhraseSlice slice = unpackSlice(stage);
    Text work = text;
    for (int32_t k = 1; k <= slice.count; ++k) {
        if (unpackPumpsBefore(stage, k)) {
            ui.pumpMessages();
        }
        // Here slice.first is the highest entry: from 100, k = 3 gives 98.
        const int32_t n = slice.first - k + 1;
        const char16_t token[] = {phraseSeparatorOf(n), phraseTokenCharOf(n)};
        const TextView tokenView(token, 2);
        if (work.find(tokenView) == Text::npos) {
            continue;
        }
        work = replaceAll(work, tokenView, phraseOf(n));
    }
    return work;
}

} // namespace korimaru

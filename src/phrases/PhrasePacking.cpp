/*
 * Gives each pack stage a function of the same signature, so PackPhrasesStages can hold them as
 * plain pointers. Each function only fixes the stage number for packPhraseSlice, which does the
 * search and replacement. That number selects the dictionary slice and has to match the stage's
 * place in the array, as later stages work on text that already holds earlier tokens.
 */
#include "phrases/PhrasePacking.h"

#include "phrases/PhraseStages.h"

// Each stage walks its own slice of the phrase dictionary (phrases/PhraseStages.h).

namespace korimaru {

// The session is unnamed because packing reads no session state; the parameter is there to fit
// PackStage.
Text PackPhrasesStage01(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 1);
}

Text PackPhrasesStage02(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 2);
}

Text PackPhrasesStage03(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 3);
}

Text PackPhrasesStage04(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 4);
}

Text PackPhrasesStage05(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 5);
}

Text PackPhrasesStage06(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 6);
}

Text PackPhrasesStage07(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 7);
}

Text PackPhrasesStage08(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 8);
}

Text PackPhrasesStage09(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 9);
}

Text PackPhrasesStage10(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 10);
}

Text PackPhrasesStage11(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 11);
}

Text PackPhrasesStage12(Session&, UiPort& ui, const Text& text) {
    return packPhraseSlice(ui, text, 12);
}

} // namespace korimaru

/*
 * Gives each unpack stage a function of the one signature that the UnpackPhrasesStages array
 * needs, passing its own stage number to unpackPhraseSlice and leaving the session unused.
 */
#include "phrases/PhraseUnpacking.h"

#include "phrases/PhraseStages.h"

// Each stage walks its own slice of the phrase dictionary (phrases/PhraseStages.h).

namespace korimaru {

// By unpackSlice, stage 1 covers entries 8,961 down to 8,205.
Text UnpackPhrasesStage01(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 1);
}

Text UnpackPhrasesStage02(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 2);
}

// The slice of stage 3 runs from 7,448 down to 6,693, so it alone holds both CR entries (7,241 and
// up) and TAB entries.
Text UnpackPhrasesStage03(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 3);
}

Text UnpackPhrasesStage04(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 4);
}

Text UnpackPhrasesStage05(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 5);
}

Text UnpackPhrasesStage06(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 6);
}

Text UnpackPhrasesStage07(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 7);
}

Text UnpackPhrasesStage08(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 8);
}

Text UnpackPhrasesStage09(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 9);
}

Text UnpackPhrasesStage10(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 10);
}

Text UnpackPhrasesStage11(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 11);
}

// The last slice is the short one, entries 644 down to 1.
Text UnpackPhrasesStage12(Session&, UiPort& ui, const Text& text) {
    return unpackPhraseSlice(ui, text, 12);
}

} // namespace korimaru

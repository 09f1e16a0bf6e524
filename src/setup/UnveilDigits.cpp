/*
 * Reverses the text, then passes it through three stages in turn, each working on the previous
 * one's output with the same key; a quit seen after any stage, the last included, gives the empty
 * text.
 */
#include "setup/UnveilDigits.h"

#include "setup/UnveilKey.h"
#include "setup/UnveilStage1.h"
#include "setup/UnveilStage2.h"
#include "setup/UnveilStage3.h"

namespace korimaru {

Text UnveilDigits(Session& s, UiPort& ui, const Text& text, const UnveilData& data) {
    const Text key = buildUnveilKey(ui, data);
    Text t = reversed(text);
    t = UnveilStage1(s, ui, t, key, data.Stage1);
    if (s.QuitRequested) {
        return {};
    }
    t = UnveilStage2(s, ui, t, key, data.Stage2);
    if (s.QuitRequested) {
        return {};
    }
    t = UnveilStage3(s, ui, t, key, data.Stage3);
    if (s.QuitRequested) {
        return {};
    }
    return t;
}

} // namespace korimaru

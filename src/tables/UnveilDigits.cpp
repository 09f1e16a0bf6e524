/*
 * Chains the three stages, each working on the text the one before returned. The flag is tested
 * after each, because stages 1 and 2 return an empty text when stopped and the next stage would
 * otherwise go on with it.
 */
#include "tables/UnveilDigits.h"

#include "tables/UnveilKey.h"
#include "tables/UnveilStage1.h"
#include "tables/UnveilStage2.h"
#include "tables/UnveilStage3.h"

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

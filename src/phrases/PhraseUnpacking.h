#pragma once

// Phrase unpacking: twelve stages, each turning the tokens of its slice of the
// phrase dictionary back into their phrases. The decrypt command applies them
// in order, and only to a text that holds a carriage return or a Tab.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <array>

namespace korimaru {

Text UnpackPhrasesStage01(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage02(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage03(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage04(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage05(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage06(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage07(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage08(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage09(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage10(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage11(Session& s, UiPort& ui, const Text& text);
Text UnpackPhrasesStage12(Session& s, UiPort& ui, const Text& text);

// The twelve stages in the order the road applies them, each to the previous
// one's result.
using UnpackStage = Text (*)(Session&, UiPort&, const Text&);
inline constexpr std::array<UnpackStage, 12> UnpackPhrasesStages = {
    &UnpackPhrasesStage01, &UnpackPhrasesStage02, &UnpackPhrasesStage03, &UnpackPhrasesStage04,
    &UnpackPhrasesStage05, &UnpackPhrasesStage06, &UnpackPhrasesStage07, &UnpackPhrasesStage08,
    &UnpackPhrasesStage09, &UnpackPhrasesStage10, &UnpackPhrasesStage11, &UnpackPhrasesStage12,
};

} // namespace korimaru

#pragma once

// Phrase packing: twelve stages, each replacing the phrases of its range of
// the phrase dictionary by their two-character tokens, longest phrase first.
// The encrypt command applies them in order to the plain text.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <array>

namespace korimaru {

Text PackPhrasesStage01(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage02(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage03(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage04(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage05(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage06(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage07(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage08(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage09(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage10(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage11(Session& s, UiPort& ui, const Text& text);
Text PackPhrasesStage12(Session& s, UiPort& ui, const Text& text);

// The twelve stages in the order the road applies them, each to the previous
// one's result.
using PackStage = Text (*)(Session&, UiPort&, const Text&);
inline constexpr std::array<PackStage, 12> PackPhrasesStages = {
    &PackPhrasesStage01, &PackPhrasesStage02, &PackPhrasesStage03, &PackPhrasesStage04,
    &PackPhrasesStage05, &PackPhrasesStage06, &PackPhrasesStage07, &PackPhrasesStage08,
    &PackPhrasesStage09, &PackPhrasesStage10, &PackPhrasesStage11, &PackPhrasesStage12,
};

} // namespace korimaru

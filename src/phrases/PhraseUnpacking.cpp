#include "phrases/PhraseUnpacking.h"

// Until the phrase dictionary is in, every stage hands its text back unchanged.

namespace korimaru {

Text UnpackPhrasesStage01(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage02(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage03(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage04(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage05(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage06(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage07(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage08(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage09(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage10(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage11(Session&, UiPort&, const Text& text) {
    return text;
}

Text UnpackPhrasesStage12(Session&, UiPort&, const Text& text) {
    return text;
}

} // namespace korimaru

#include "phrases/PhrasePacking.h"

// Until the phrase dictionary is in, every stage hands its text back unchanged.

namespace korimaru {

Text PackPhrasesStage01(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage02(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage03(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage04(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage05(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage06(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage07(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage08(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage09(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage10(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage11(Session&, UiPort&, const Text& text) {
    return text;
}

Text PackPhrasesStage12(Session&, UiPort&, const Text& text) {
    return text;
}

} // namespace korimaru

#include "cipher/CoreStages.h"

namespace korimaru {

bool runStages(Session& s, UiPort& ui, Text& text, std::initializer_list<CoreStage> stages) {
    for (CoreStage stage : stages) {
        text = stage(s, ui, text);
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

Text reverseStage(Session&, UiPort&, const Text& text) {
    return reversed(text);
}

} // namespace korimaru

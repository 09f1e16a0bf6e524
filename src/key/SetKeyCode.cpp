#include "key/SetKeyCode.h"

namespace korimaru {

void SetKeyCode(Session& s, UiPort& ui) {
    if (trimBlanks(ui.keyCodeText()).empty()) {
        s.DerivedKey.clear();
    }
}

} // namespace korimaru

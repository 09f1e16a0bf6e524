#include "key/SetKeyCode.h"

namespace korimaru {

void SetKeyCode(Session& s, [[maybe_unused]] UiPort& ui) {
    if (trimBlanksView(s.KeyCode).empty()) {
        s.DerivedKey.clear();
    }
}

} // namespace korimaru

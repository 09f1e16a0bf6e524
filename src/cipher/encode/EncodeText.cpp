#include "cipher/encode/EncodeText.h"

#include "cipher/StandInHex.h"

namespace korimaru {

Text EncodeText(Session& s, UiPort&, const Text& text) {
    if (s.stopRequested()) {
        return {};
    }
    return toHex(text + checkOf(text)) + reversed(s.KeySlice);
}

} // namespace korimaru

/*
 * Both drivers return a copy of their text and leave session and window untouched.
 */
#include "core/PassDrivers.h"

namespace korimaru {

Text EncryptPasses(Session&, UiPort&, const Text& text) {
    return text;
}

Text DecryptPasses(Session&, UiPort&, const Text& text) {
    return text;
}

} // namespace korimaru

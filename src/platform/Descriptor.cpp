/*
 * Builds a sibling name from random bytes of the kernel, one letter or digit per byte.
 */
#include "platform/Descriptor.h"

#include <sys/random.h>

namespace korimaru {

std::string randomSiblingName(const std::string& name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        return {};
    }
    std::string made = name + '.';
    for (const unsigned char r : random) {
        // The - 1 leaves out the terminating NUL: byte 200 gives 200 % 62 = 14, 'O'.
        made += kLetters[r % (sizeof kLetters - 1)];
    }
    return made;
}

} // namespace korimaru

#include "commands/KeyParameter.h"

namespace korimaru {

uint8_t keyParameterOf(TextView key) {
    const bool even = key.size() % 2 == 0;
    const int32_t v = charCode(mid(key, even ? 3 : 4, 1)) + 32768;
    const int32_t units = v % 10;
    const int32_t tens = v / 10 % 10;
    if (units == 0) {
        return even ? 22 : 23;
    }
    return static_cast<uint8_t>(tens != 0 ? 10 * tens + units : 10 * units);
}

} // namespace korimaru

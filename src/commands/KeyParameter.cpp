/*
 * Reduces one key character, chosen by the parity of the key's length, to a small number built
 * from decimal digits of its shifted code.
 */
#include "commands/KeyParameter.h"

namespace korimaru {

int32_t keyCharacterNumber(TextView key, int32_t evenPosition, int32_t evenWhenZero) {
    const int32_t odd = key.size() % 2 == 0 ? 0 : 1;
    // Shifting the signed code by 32768 keeps both digits non-negative: "a" gives 97 + 32768 =
    // 32865, so units 5 and tens 6 yield 65.
    const int32_t v = charCode(mid(key, evenPosition + odd, 1)) + 32768;
    const int32_t units = v % 10;
    const int32_t tens = v / 10 % 10;
    if (units == 0) {
        return evenWhenZero + odd;
    }
    return tens != 0 ? 10 * tens + units : 10 * units;
}

uint8_t keyParameterOf(TextView key) {
    return static_cast<uint8_t>(keyCharacterNumber(key, 3, 22));
}

} // namespace korimaru

#include "key/KeyDigitSum.h"

namespace korimaru {

int32_t keyDigitSum(TextView key) {
    const int32_t length = len(key);
    int32_t sum = length + length / 3;
    for (int32_t p = 1; p <= 7; ++p) {
        const char16_t c = p <= length ? key[static_cast<std::size_t>(p - 1)] : u' ';
        // The signed code plus 32,768, as an unsigned 16-bit number.
        const int32_t v = charCode(TextView(&c, 1)) + 32768;
        sum += p % 2 == 1 ? v / 10 % 10 : v / 100 % 10;
    }
    return sum;
}

} // namespace korimaru

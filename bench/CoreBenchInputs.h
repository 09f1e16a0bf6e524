#pragma once

// Inputs the stage benchmarks share: a 38-character key code and random digit
// texts of a given length (the same text for the same length, so runs compare).

#include "runtime/Text.h"

#include <cstdint>
#include <random>

namespace korimaru {

inline const Text kBenchLongKey = u"とても長い鍵コードの例、38文字ちょうどの鍵 with spaces!!!!";

inline Text benchDigitText(int64_t length) {
    std::mt19937 rng(static_cast<uint32_t>(length));
    Text t;
    for (int64_t i = 0; i < length; ++i) {
        t += static_cast<char16_t>(u'0' + rng() % 10);
    }
    return t;
}

} // namespace korimaru

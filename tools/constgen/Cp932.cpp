/*
 * Runs single UTF-16 units through the platform converter and back, keeping those that survive
 * together with their bytes.
 */
#include "Cp932.h"

#include "platform/Cp932.h"

#include <stdexcept>

namespace constgen {

unsigned Cp932Char::code() const {
    unsigned c = 0;
    // Read as unsigned so bytes from 0x80 up don't go negative: 0x88 0x9F gives 0x889F.
    for (unsigned char b : bytes) {
        c = c * 256 + b;
    }
    return c;
}

std::vector<Cp932Char> cp932RoundTripRepertoire() {
    std::vector<Cp932Char> result;
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        const std::u16string in(1, static_cast<char16_t>(u));
        const auto bytes = korimaru::toCp932(in);
        if (!bytes || bytes->empty() || bytes->size() > 2) {
            continue;
        }
        // Where several units share bytes, only the one decoded back stays.
        if (korimaru::fromCp932(*bytes) != in) {
            continue;
        }
        result.push_back({static_cast<char16_t>(u), *bytes});
    }
    // Also catches a converter that fails on every unit.
    if (result.size() < 9000) {
        throw std::runtime_error("iconv's CP932 repertoire looks incomplete");
    }
    return result;
}

} // namespace constgen

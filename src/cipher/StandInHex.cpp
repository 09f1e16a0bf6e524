/*
 * Converts text to fixed-width hexadecimal and back, and computes a check character over a text.
 * The two conversions are inverses, four digits to each UTF-16 code unit. The check is separate:
 * neither conversion calls it, so the caller must compare it.
 */
#include "cipher/StandInHex.h"

namespace korimaru {

namespace {

constexpr char16_t HexDigits[] = u"0123456789abcdef";

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

} // namespace

// Highest four bits first, with leading zeros kept: A (0x41) becomes 0041.
Text toHex(const Text& text) {
    Text out;
    out.reserve(text.size() * 4);
    for (char16_t c : text) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += HexDigits[(c >> shift) & 0xF];
        }
    }
    return out;
}

// A weighted sum of the code units, so that a changed, missing or moved
// character shows.
char16_t checkOf(TextView text) {
    // Unsigned, so a long text wraps around instead of overflowing. A lone A gives 1 * 0x41 +
    // 0x9E37 = 0x9E78.
    uint32_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += (static_cast<uint32_t>(i) + 1) * text[i] + 0x9E37;
    }
    // Folds the high half into the low one, so that both count in the 16 bits kept.
    return static_cast<char16_t>(sum ^ (sum >> 16));
}

// Uppercase digits are refused like any other foreign character; empty input gives an empty text,
// not nullopt.
std::optional<Text> fromHex(TextView digits) {
    if (digits.size() % 4 != 0) {
        return std::nullopt;
    }
    Text out;
    out.reserve(digits.size() / 4);
    for (std::size_t i = 0; i < digits.size(); i += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int v = hexValue(digits[i + k]);
            if (v < 0) {
                return std::nullopt;
            }
            unit = unit * 16 + static_cast<unsigned>(v);
        }
        out += static_cast<char16_t>(unit);
    }
    return out;
}

} // namespace korimaru

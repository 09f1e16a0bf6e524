#pragma once

// The character classes of the code character set's class mix, by code unit.

#include <cstdint>

namespace constgen {

enum class CharClass : uint8_t {
    Kanji,             // CJK unified and compatibility ideographs (but 仝)
    Hiragana,          // U+3041-U+309F (with ゛゜ゝゞ)
    Katakana,          // U+30A0-U+30FF but the middle dot ・
    HalfwidthKatakana, // U+FF61-U+FF9F
    Fullwidth,         // full-width Latin letters, digits and signs (U+FF01-U+FF5E, U+FFE0-U+FFE6)
    Greek,             // U+0391-U+03C9
    Cyrillic,          // U+0400-U+04FF
    Symbol,            // every other character the set may hold
    Excluded,          // never in the set: ASCII, C1 controls, U+3000, private use
};
inline constexpr int kCharClassCount = 8; // the classes before Excluded

inline constexpr CharClass classify(char16_t c) {
    const unsigned u = c;
    if (u < 0xA0 || u == 0x3000 || (u >= 0xE000 && u <= 0xF8FF)) {
        return CharClass::Excluded;
    }
    if (u == 0x4EDD) { // 仝 stands in JIS row 1 among the symbols (々〆〇仝)
        return CharClass::Symbol;
    }
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) {
        return CharClass::Kanji;
    }
    if (u >= 0x3041 && u <= 0x309F) {
        return CharClass::Hiragana;
    }
    if (u == 0x30FB) { // the katakana middle dot is punctuation
        return CharClass::Symbol;
    }
    if (u >= 0x30A0 && u <= 0x30FF) {
        return CharClass::Katakana;
    }
    if (u >= 0xFF61 && u <= 0xFF9F) {
        return CharClass::HalfwidthKatakana;
    }
    if ((u >= 0xFF01 && u <= 0xFF5E) || (u >= 0xFFE0 && u <= 0xFFE6)) {
        return CharClass::Fullwidth;
    }
    if (u >= 0x0391 && u <= 0x03C9) {
        return CharClass::Greek;
    }
    if (u >= 0x0400 && u <= 0x04FF) {
        return CharClass::Cyrillic;
    }
    return CharClass::Symbol;
}

} // namespace constgen

#pragma once

// The order of the phrase dictionary within one phrase length: a three-level
// collation.
//
//  1. Base weights, character by character: symbols, then digits, then Latin
//     letters, then kana, then kanji.
//       symbols  a full-width form weighs as its ASCII character, 、 as the
//                comma, 。 just after the full stop; then ASCII code order
//                (! 、 - . 。 / : ? ~); 〆 after them all
//       digits   by value; Latin letters alphabetically, case and width ignored
//       kana     gojūon order (a i u e o, ka …, ya yu yo, …, wa wo, n last);
//                hiragana = katakana, voiced and small kana = their plain
//                kana; ー = the vowel of the kana before it
//       kanji    by code page 932 code (JIS X 0208 row and cell); 々 = the
//                kanji before it
//  2. Voicing: plain before voiced before semi-voiced.
//  3. Form, at the first character that differs: small katakana, small
//     hiragana, katakana, hiragana, then ー; a kanji before 々; capital before
//     small letter; ASCII before full-width.
//
// Every character gets one triple of weights (ー and 々 from the character
// before them), and the triple tells every character apart, so no two
// different phrases compare equal.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace constgen {

struct Cp932Char;

// What a phrase's first character makes it, for the kinds and blocks of the
// dictionary.
enum class LeadClass : uint8_t { Symbol, Digit, Latin, Kana, Kanji };

struct CollationKey {
    std::array<std::vector<uint32_t>, 3> levels;
    auto operator<=>(const CollationKey&) const = default;
};

class PhraseCollation {
public:
    explicit PhraseCollation(const std::vector<Cp932Char>& repertoire);

    // The key of `phrase`, or nothing when a character has no rank here (a
    // character outside the classes above, ゐ or ゑ, ー after anything but a
    // kana with a vowel, 々 after anything but a kanji, a kanji outside JIS X
    // 0208).
    std::optional<CollationKey> key(std::u16string_view phrase) const;

    static std::optional<LeadClass> leadClass(char16_t c);

private:
    std::vector<uint16_t> jisKanjiCode_; // by code unit; 0 = not a JIS X 0208 kanji
};

} // namespace constgen

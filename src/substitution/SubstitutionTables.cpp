/*
 * Replaces each character by way of its place in the alphabet: placeOf turns a code unit into an
 * index, and mapText reads the image at that index in the chosen table's row. Both directions
 * share this path and differ only in the image rows they read. The place index is computed at
 * compile time and does not depend on the table.
 */
#include "substitution/SubstitutionTables.h"

#include "runtime/Check.h"
#include "substitution/generated/SubstTables.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace korimaru {

namespace {

// CipherAlphabet lies in ASCII and in the half-width forms U+FF60-U+FF9F: the
// place of a code unit in it is one read of one of two small arrays.
constexpr char16_t kKanaFirst = 0xFF60;
constexpr char16_t kKanaEnd = 0xFFA0;

struct AlphabetPlaces {
    std::array<int8_t, 0x80> ascii{};
    std::array<int8_t, kKanaEnd - kKanaFirst> kana{};
};

constexpr AlphabetPlaces placesOf(std::u16string_view alphabet) {
    AlphabetPlaces p;
    // Zero is a valid place, so unused slots need -1, which also lets the loop below notice a
    // character that occurs twice.
    p.ascii.fill(-1);
    p.kana.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        const char16_t c = alphabet[i];
        int8_t* slot = c < 0x80                          ? &p.ascii[c]
                       : c >= kKanaFirst && c < kKanaEnd ? &p.kana[c - kKanaFirst]
                                                         : nullptr;
        if (slot == nullptr || *slot != -1) {
            throw std::logic_error("CipherAlphabet holds a character outside ASCII and "
                                   "U+FF60-U+FF9F, or one character twice");
        }
        *slot = static_cast<int8_t>(i);
    }
    return p;
}

// Being constexpr, this turns the throw in placesOf into a compile error. The 100 places, 0 to 99,
// fit in int8_t.
constexpr AlphabetPlaces kPlaces = placesOf(SubstAlphabet);
static_assert(SubstAlphabet.size() == 100);
static_assert(SubstTableCount == LastSubstTable - FirstSubstTable + 1);

int placeOf(char16_t c) {
    if (c < 0x80) {
        return kPlaces.ascii[c];
    }
    if (c >= kKanaFirst && c < kKanaEnd) {
        return kPlaces.kana[c - kKanaFirst];
    }
    return -1;
}

Text mapText(UiPort& ui, std::u16string_view images, const Text& text) {
    Text out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        ui.pumpMessages();
        const char16_t c = text[i];
        const int place = placeOf(c);
        out[i] = place < 0 ? c : images[static_cast<std::size_t>(place)];
    }
    return out;
}

// Table numbers start at 1 and rows at 0: table 1 is row 0, table 999 is row 998.
std::size_t rowOf(int32_t table) {
    KORIMARU_CHECK(table >= FirstSubstTable && table <= LastSubstTable,
                   "a substitution table number outside 1-999");
    return static_cast<std::size_t>(table - FirstSubstTable);
}

} // namespace

Text SubstForward(UiPort& ui, int32_t table, const Text& text) {
    return mapText(ui, SubstForwardImages[rowOf(table)], text);
}

Text SubstInverse(UiPort& ui, int32_t table, const Text& text) {
    return mapText(ui, SubstInverseImages[rowOf(table)], text);
}

} // namespace korimaru

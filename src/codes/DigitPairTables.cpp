/*
 * Answers both directions of the digit-pair look-up, code to character and character to code. The
 * forward direction reads the generated lists; the inverse is an index built from them while
 * compiling, in which slotOf gives each character its column. Both look-ups first pass through
 * selectedTable, so a table number outside the procedure's ten ends them before any list is read.
 * CodeToChar and CharToCode wrap the two unit look-ups and turn their no-match values into the
 * empty text.
 */
#include "codes/DigitPairTables.h"

#include "codes/generated/CipherAlphabet.h"
#include "codes/generated/DigitPairCodeTables.h"
#include "runtime/Check.h"

#include <array>
#include <stdexcept>

namespace korimaru {

namespace {

static_assert(DigitPairCodeTableCount == kDigitPairTableCount);

// CipherAlphabet lies in two blocks; a character's slot in this compact index.
constexpr int kAsciiFirst = 0x21;
constexpr int kAsciiSlots = 0x7E - 0x21 + 1;
constexpr int kHalfwidthFirst = 0xFF61;
// 94 ASCII slots and 63 halfwidth ones make 157, of which each table fills 100.
constexpr int kSlots = kAsciiSlots + (0xFF9F - 0xFF61 + 1);

// 0x21 maps to 0, 0x7E to 93, 0xFF61 to 94 and 0xFF9F to 156; anything outside the two blocks
// gives -1.
constexpr int slotOf(char16_t c) {
    if (c >= kAsciiFirst && c < kAsciiFirst + kAsciiSlots) {
        return c - kAsciiFirst;
    }
    if (c >= kHalfwidthFirst && c <= 0xFF9F) {
        return kAsciiSlots + (c - kHalfwidthFirst);
    }
    return -1;
}

using Inverse = std::array<std::array<int8_t, kSlots>, kDigitPairTableCount>;

// The character-to-code tables: read from the same lists as the other
// direction. Compiling fails unless every table holds every CipherAlphabet
// character exactly once.
constexpr Inverse buildInverse() {
    Inverse inv{};
    for (auto& row : inv) {
        // Zero is the valid code 00, so an empty slot needs -1; the duplicate test below relies on
        // it too.
        row.fill(-1);
    }
    for (int t = 0; t < kDigitPairTableCount; ++t) {
        const std::u16string_view table = DigitPairCodeTables[static_cast<size_t>(t)];
        if (table.size() != 100) {
            throw std::logic_error("a digit-pair code table does not hold 100 codes");
        }
        for (int code = 0; code < 100; ++code) {
            const char16_t c = table[static_cast<size_t>(code)];
            const int slot = slotOf(c);
            if (slot < 0 || CipherAlphabet.find(c) == std::u16string_view::npos ||
                inv[static_cast<size_t>(t)][static_cast<size_t>(slot)] != -1) {
                throw std::logic_error("a digit-pair code table is no permutation of "
                                       "CipherAlphabet");
            }
            inv[static_cast<size_t>(t)][static_cast<size_t>(slot)] = static_cast<int8_t>(code);
        }
    }
    return inv;
}

// Being constexpr, this is built by the compiler, where reaching a throw is a compile error.
constexpr Inverse kCodeOf = buildInverse();

// The table number when `codeTableNo` is one of the procedure's ten, else -1.
int selectedTable(int first, uint8_t codeTableNo) {
    KORIMARU_CHECK(first >= 0 && first < kDigitPairTableCount && first % kTablesPerProcedure == 0,
                   "no digit-pair table procedure starts at this number");
    return codeTableNo >= first && codeTableNo < first + kTablesPerProcedure ? codeTableNo : -1;
}

} // namespace

char16_t codeToCharUnit(int first, uint8_t codeTableNo, TextView unit) {
    const int t = selectedTable(first, codeTableNo);
    // The table test comes first because t is -1 when no table applies and must not reach the
    // index below.
    if (t < 0 || unit.size() != 2 || unit[0] < u'0' || unit[0] > u'9' || unit[1] < u'0' ||
        unit[1] > u'9') {
        return 0;
    }
    const int code = (unit[0] - u'0') * 10 + (unit[1] - u'0');
    return DigitPairCodeTables[static_cast<size_t>(t)][static_cast<size_t>(code)];
}

int codeOfCharUnit(int first, uint8_t codeTableNo, TextView unit) {
    const int t = selectedTable(first, codeTableNo);
    if (t < 0 || unit.size() != 1) {
        return -1;
    }
    const int slot = slotOf(unit[0]);
    // A slot whose character is outside CipherAlphabet still holds -1, so it too reports no match.
    return slot < 0 ? -1 : kCodeOf[static_cast<size_t>(t)][static_cast<size_t>(slot)];
}

Text CodeToChar(int first, uint8_t codeTableNo, const Text& unit) {
    const char16_t c = codeToCharUnit(first, codeTableNo, unit);
    return c == 0 ? Text() : Text(1, c);
}

Text CharToCode(int first, uint8_t codeTableNo, const Text& unit) {
    const int code = codeOfCharUnit(first, codeTableNo, unit);
    if (code < 0) {
        return {};
    }
    return Text{static_cast<char16_t>(u'0' + code / 10), static_cast<char16_t>(u'0' + code % 10)};
}

} // namespace korimaru

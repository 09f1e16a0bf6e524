/*
 * Maps a strength between its three forms: list item, number and ciphertext letter.
 */
#include "commands/Strength.h"

namespace korimaru {

uint8_t strengthOfItem(TextView text) {
    for (std::size_t i = 0; i < StrengthItems.size(); ++i) {
        if (text == StrengthItems[i]) {
            return static_cast<uint8_t>(i + 1);
        }
    }
    // 0 is outside 1-4, so Combo1_Change can tell an unknown text from a real strength.
    return 0;
}

char16_t strengthLetter(uint8_t strength) {
    switch (strength) {
    case 1:
        return u'I';
    case 2:
        return u'k';
    case 3:
        return u'Z';
    // Strength 0 would also be written as "q" and read back as 4.
    default:
        return u'q';
    }
}

uint8_t strengthOfLetter(char16_t letter) {
    switch (letter) {
    case u'I':
        return 1;
    case u'k':
        return 2;
    case u'Z':
        return 3;
    default:
        return 4;
    }
}

} // namespace korimaru

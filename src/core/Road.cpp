#include "core/Road.h"

#include <string>

namespace korimaru {

char16_t strengthLetter(uint8_t strength) {
    switch (strength) {
    case 1:
        return u'I';
    case 2:
        return u'k';
    case 3:
        return u'Z';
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

Text encryptRoad(Session& s, const Text& plain, const Text& key, int strength) {
    (void)key; // the key-code stages come later
    if (strength < 0 || strength > 4) {
        raise(ErrorKind::InvalidArgument, "encryptRoad: strength " + std::to_string(strength));
    }
    s.StrengthLevel = strength == 0 ? 1 : static_cast<uint8_t>(strength);
    Text text = plain;
    // Stages to come, in the order of the road: packing, key-code setup,
    // encrypt core. Then the strength letter goes in front of the core's output:
    text.insert(text.begin(), strengthLetter(s.StrengthLevel));
    // Stages to come: pass driver, candidate stage, final transposition.
    return text;
}

Text decryptRoad(Session& s, const Text& cipher, const Text& key) {
    (void)key; // the key-code stages come later
    // Stages to come, in the order of the road: final transposition undone,
    // key-code setup, marker and compaction undone, decrypt pass driver.
    Text text = cipher;
    if (text.empty()) {
        raise(ErrorKind::InvalidArgument, "decryptRoad: no strength letter");
    }
    s.StrengthLevel = strengthOfLetter(text.front());
    text.erase(0, 1);
    // Stages to come: decrypt core, expiry header, unpacking.
    return text;
}

} // namespace korimaru

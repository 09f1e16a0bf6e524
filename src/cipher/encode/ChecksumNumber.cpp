#include "cipher/encode/ChecksumNumber.h"

#include "cipher/generated/CountChecksumWalks.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "tables/DigitPools.h"
#include "transforms/digits/DigitSubstRelays.h"

namespace korimaru {

bool substituteDigitsAndChecksum(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    text = RelaySubstituteDigits(s, ui, text);
    // The second decoy warm-up of the core runs whatever the substitution
    // returned; the stop test after it keeps the empty text of a stop (in
    // the substitution or in the warm-up's pumps) from the insertion, which
    // would raise on it.
    decoyWarmUp(s, ui, keyLengthByte + 2);
    if (s.stopRequested()) {
        text.clear();
        return false;
    }
    text = insertChecksumNumber(s, text);
    return true;
}

int16_t checksumNumber(int16_t checksum, bool sourceTestHolds, int32_t digits) {
    if (sourceTestHolds) {
        return toInt16(right(numberText(checksum), digits));
    }
    return 0;
}

int16_t checksumNumber(Session& s) {
    return checksumNumber(s.KeyChecksumValue,
                          s.walk(kWalkChecksumTest) < s.walkInt32(kWalkChecksumLimit),
                          s.walkInt32(kWalkChecksumDigits));
}

Text insertChecksumNumber(Session& s, const Text& text) {
    const Text number = numberText(checksumNumber(s));
    // CutWalkBlock drops exactly one character, whatever the key code.
    KORIMARU_CHECK(len(number) == 1, "the checksum number is not one character");
    const int32_t head = s.walkInt32(kWalkChecksumHeadEnc);
    const int64_t tail = int64_t{len(text)} - s.walkInt32(kWalkChecksumTailCut);
    return left(text, head) + number + right(text, tail);
}

} // namespace korimaru

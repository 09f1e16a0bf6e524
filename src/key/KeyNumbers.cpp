/*
 * Turns two characters of a key code into a decimal key number, which is returned, and a byte,
 * which is left in the session. One routine serves both twins: a table of walks supplies its
 * positions, addends and limit, and the caller passes the session byte to fill. The byte has to be
 * settled first, because the choice of key number depends on it.
 */
#include "key/KeyNumbers.h"

#include "key/generated/KeyNumbersWalks.h"
#include "runtime/Number.h"
#include "runtime/Relay.h"

namespace korimaru {

namespace {

inline constexpr RelayChain RelayKeyNumberAChain = RelayChain::plain(19);
inline constexpr RelayChain RelayKeyNumberBChain = RelayChain::plain(19);

// The walks of one twin and its two differences.
struct KeyNumberWalks {
    const WalkDef& charPos1;
    const WalkDef& charLen1;
    const WalkDef& addend1;
    const WalkDef& charPos2;
    const WalkDef& addend2;
    const WalkDef& bytePos;
    const WalkDef* byteLen; // null: the byte is one character
    const WalkDef& byteAdd;
    const WalkDef& replaceLimit;
    bool limitCountsDigits; // A: the limit counts the digits of the reversed sum
};

const KeyNumberWalks kTwinA = {kWalkKeyCharPosA1,    kWalkKeyCharLenA1,
                               kWalkKeyAddendA1,     kWalkKeyCharPosA2,
                               kWalkKeyAddendA2,     kWalkNumberBytePosA,
                               &kWalkNumberByteLenA, kWalkNumberByteAddA,
                               kWalkReplaceLimitA,   true};
const KeyNumberWalks kTwinB = {kWalkKeyCharPosB1,
                               kWalkKeyCharLenB1,
                               kWalkKeyAddendB1,
                               kWalkKeyCharPosB2,
                               kWalkKeyAddendB2,
                               kWalkNumberBytePosB,
                               nullptr,
                               kWalkNumberByteAddB,
                               kWalkReplaceLimitB,
                               false};

// Pads small sums to five digits, so 1234 becomes 01234 and a digit position means the same place
// in it as in 12345.
const Text kSumPattern = u"00000";

Text keyNumber(Session& s, const Text& key, const KeyNumberWalks& w, uint8_t& numberByte) {
    const Text k = key;
    CharSlot slot(mid(k, s.walkInt32(w.charPos1), s.walkInt32(w.charLen1)));
    int32_t sum = addInt32(charCode(slot.text()), s.walkInt32(w.addend1));
    const Text reversedSumText = reversed(formatNumber(static_cast<double>(sum), kSumPattern));

    slot = mid(k, s.walkInt32(w.charPos2), 1);
    // The first sum is overwritten here and survives only as reversedSumText.
    sum = addInt32(charCode(slot.text()), s.walkInt32(w.addend2));
    const Text sumText = formatNumber(static_cast<double>(sum), kSumPattern);

    const int32_t pieceLength = w.byteLen ? s.walkInt32(*w.byteLen) : 1;
    numberByte = toByte(readNumber(mid(sumText, s.walkInt32(w.bytePos), pieceLength)));
    // numberByte refers to the session's own field, so if this addition goes out of range the
    // field keeps the bare digits read above.
    numberByte = toByte(static_cast<double>(numberByte) + s.walk(w.byteAdd));

    const double limit = s.walk(w.replaceLimit);
    // Reading the reversed text drops its leading zeros: a first sum of 12300 reads as 321, and a
    // byte of 7 makes it 328, three digits long.
    const double reversedSum = checkFinite(readNumber(reversedSumText) + numberByte);
    const double measure = w.limitCountsDigits ? static_cast<double>(len(numberText(reversedSum)))
                                               : static_cast<double>(addInt32(sum, numberByte));
    // A measure equal to the limit still takes the reversed sum; otherwise the second sum stands,
    // without the byte.
    if (limit >= measure) {
        sum = toInt32(reversedSum);
    }
    return numberText(sum);
}

} // namespace

Text KeyNumberA(Session& s, const Text& key) {
    return keyNumber(s, key, kTwinA, s.NumberByteA);
}

Text KeyNumberB(Session& s, const Text& key) {
    return keyNumber(s, key, kTwinB, s.NumberByteB);
}

Text RelayKeyNumberA(Session& s, const Text& key) {
    return relay(RelayKeyNumberAChain, key, [&](const Text& t) { return KeyNumberA(s, t); });
}

Text RelayKeyNumberB(Session& s, const Text& key) {
    return relay(RelayKeyNumberBChain, key, [&](const Text& t) { return KeyNumberB(s, t); });
}

} // namespace korimaru

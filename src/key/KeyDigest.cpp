/*
 * Derives KeyFive, KeyOffset and KeySlice from the session's digit pool, with characters of the
 * key choosing where to cut. Each step rewrites or reads PoolDigits, so the steps must run in the
 * order keyDigest gives them: pool, KeyFive, split, then offset and slice. Lengths and positions
 * come from walks over the session's tables.
 */
#include "key/KeyDigest.h"

#include "key/generated/KeyDigestWalks.h"
#include "runtime/Number.h"
#include "transforms/SplitTwoStreamsRelay.h"

#include <array>

namespace korimaru {
namespace {

const Text& walkText(Session& s, const WalkDef& w) {
    return s.Walks.text(s.Tables, w, s.LongDigitsInForce);
}

// The signed code of key character `position`, in decimal ("-143", "97").
// A position past the key's end raises InvalidArgument (the code of nothing).
Text keyCode(TextView key, int32_t position) {
    return numberText(charCode(mid(key, position, 1)));
}

// D2's KeyFiveCode, before its value is taken.
Text keyFiveCode(Session& s, TextView key) {
    Text code = keyCode(key, s.walkInt32(kWalkKeyFiveCharPos));
    const int32_t n = len(code);
    // The length includes a minus sign: "-143" counts as 4. A code outside the limits is replaced
    // before the tail test, so the fallback goes through that test too.
    if (n > s.walkInt32(kWalkKeyFiveMaxLen) || n < s.walkInt32(kWalkKeyFiveMinLen)) {
        code = walkText(s, kWalkKeyFiveFallback);
    }
    if (right(code, s.walkInt32(kWalkKeyFiveTailLen)) != walkText(s, kWalkKeyFiveTailMatch)) {
        return right(code, s.walkInt32(kWalkKeyFiveKeepLen));
    }
    return walkText(s, kWalkKeyFiveAlt);
}

// D4's q from OffsetCode.
int32_t offsetStartOf(Session& s, TextView offsetCode) {
    static constexpr std::array<const WalkDef*, 5> positions = {
        &kWalkOffsetDigitPos1, &kWalkOffsetDigitPos2, &kWalkOffsetDigitPos3, &kWalkOffsetDigitPos4,
        &kWalkOffsetDigitPos5};
    double q = 0;
    for (const WalkDef* w : positions) {
        // Adds digits, not the code's value: were the positions 1 to 5, "-143" would give 0 + 1 +
        // 4 + 3 + 0 = 8.
        q += readNumber(mid(offsetCode, s.walkInt32(*w), 1)); // past the end or "-": 0
    }
    return toInt32(q);
}

// D5's r + 1 from OffsetCode.
int32_t sliceStartOf(Session& s, TextView offsetCode) {
    const double r = readNumber(
        mid(offsetCode, s.walkInt32(kWalkSliceStartPos), s.walkInt32(kWalkSliceStartLen)));
    // Text positions count from 1, so the added 1 turns a digit of 0 into the first position.
    return toInt32(r + 1);
}

} // namespace

void digestPool(Session& s, const PoolSource& pool) {
    s.PoolDigits = pool(s.PoolDigits);
    // The cut comes before the reversal: with a length of 4, "123456" becomes "4321". Swapping the
    // two would keep the pool's other end.
    s.PoolDigits = reversed(left(s.PoolDigits, s.walkInt32(kWalkPoolCutLength)));
}

int32_t keyFiveStart(Session& s, TextView key) {
    return toInt32(readNumber(keyFiveCode(s, key)));
}

void digestKeyFive(Session& s, TextView key) {
    // Reads the pool as it stands before the split; after digestSplit the same position would give
    // other digits.
    s.KeyFive = mid(s.PoolDigits, keyFiveStart(s, key), s.walkInt32(kWalkKeyFiveLength));
}

void digestSplit(Session& s, const PoolSplit& split) {
    s.PoolDigits = split(s, s.PoolDigits);
}

void digestSplit(Session& s, UiPort& ui) {
    s.PoolDigits = RelaySplitTwoStreams(s, ui, s.PoolDigits);
}

int32_t offsetStart(Session& s, TextView key) {
    return offsetStartOf(s, keyCode(key, s.walkInt32(kWalkOffsetCharPos)));
}

int32_t sliceStart(Session& s, TextView key) {
    return sliceStartOf(s, keyCode(key, s.walkInt32(kWalkOffsetCharPos)));
}

// One key character steers both results: the sum of its code's digits places the offset, and a
// part of the same code places the slice. KeyOffset must be set first, because it is also the
// length of KeySlice.
void digestOffsetAndSlice(Session& s, TextView key) {
    const Text offsetCode = keyCode(key, s.walkInt32(kWalkOffsetCharPos));
    // D4.
    const int32_t q = offsetStartOf(s, offsetCode);
    const double base = readNumber(mid(s.PoolDigits, q, s.walkInt32(kWalkOffsetLength)));
    // The result has to fit a byte, since KeyOffset is stored as one.
    s.KeyOffset = toByte(base + s.walk(kWalkOffsetBias));
    // D5.
    s.KeySlice = mid(s.PoolDigits, sliceStartOf(s, offsetCode), s.KeyOffset);
}

// KeyFive is taken from the unsplit pool, offset and slice from the split one. Taking the split as
// a parameter lets a caller run the digest without a window.
void keyDigest(Session& s, TextView key, const PoolSplit& split) {
    digestPool(s);
    digestKeyFive(s, key);
    digestSplit(s, split);
    digestOffsetAndSlice(s, key);
}

void keyDigest(Session& s, UiPort& ui, TextView key) {
    // The lambda captures the window by reference, which is sound because the digest calls it
    // before returning.
    keyDigest(s, key, [&ui](Session& ss, const Text& digits) {
        return RelaySplitTwoStreams(ss, ui, digits);
    });
}

} // namespace korimaru

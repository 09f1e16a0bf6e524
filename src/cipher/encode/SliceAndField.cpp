#include "cipher/encode/SliceAndField.h"

#include "cipher/CoreFrame.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 10> kCaseWalks = {
    &kWalkFieldCaseEnc1, &kWalkFieldCaseEnc2, &kWalkFieldCaseEnc3, &kWalkFieldCaseEnc4,
    &kWalkFieldCaseEnc5, &kWalkFieldCaseEnc6, &kWalkFieldCaseEnc7, &kWalkFieldCaseEnc8,
    &kWalkFieldCaseEnc9, &kWalkFieldCaseEnc10};
const std::array<const WalkDef*, 10> kStartWalks = {
    &kWalkFieldStartEnc1, &kWalkFieldStartEnc2, &kWalkFieldStartEnc3, &kWalkFieldStartEnc4,
    &kWalkFieldStartEnc5, &kWalkFieldStartEnc6, &kWalkFieldStartEnc7, &kWalkFieldStartEnc8,
    &kWalkFieldStartEnc9, &kWalkFieldStartEnc10};

} // namespace

Text insertKeySlice(const Session& s, const Text& text) {
    const Text t = reversed(text);
    return left(t, s.KeyOffset) + reversed(s.KeySlice) + integrityDigits(s, t) +
           right(t, len(t) - int64_t{s.KeyOffset});
}

bool twoMoveRounds(Session& s, UiPort& ui, Text& text) {
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundEnc), s.KeyChecksumValue));
    const int32_t c1 = s.walkInt32(kWalkTwoMoveCut1Enc);
    const int32_t g1 = s.walkInt32(kWalkTwoMoveKeep1Enc);
    const int32_t c2 = s.walkInt32(kWalkTwoMoveCut2Enc);
    const int32_t g2 = s.walkInt32(kWalkTwoMoveKeep2Enc);
    for (int64_t i = s.walkInt32(kWalkTwoMoveStartEnc); i <= bound; ++i) {
        ui.pumpMessages();
        text = right(text, len(text) - int64_t{g1}) + reversed(left(text, c1));
        text = right(text, len(text) - int64_t{g2}) + left(text, c2);
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

Text insertLeadingField(Session& s, const Text& text) {
    const int32_t width = s.walkInt32(kWalkFieldWidthEnc);
    const Text field = left(text, width);
    KORIMARU_CHECK(width == 1 && len(field) == 1 && field[0] >= u'0' && field[0] <= u'9',
                   "the leading field is one digit");
    int32_t start = 0;
    for (std::size_t k = 0; k < kCaseWalks.size(); ++k) {
        if (numberText(s.walkInt32(*kCaseWalks[k])) == field) {
            start = s.walkInt32(*kStartWalks[k]);
            break;
        }
    }
    KORIMARU_CHECK(start >= 1, "every leading digit selects a field");
    const Text pool = mid(s.PoolDigits, start, s.walkInt32(kWalkFieldLengthEnc));
    const int64_t head = int64_t{s.KeyOffset} + s.walkInt32(kWalkFieldOffset1Enc);
    const int64_t tail = len(text) - (int64_t{s.KeyOffset} + s.walkInt32(kWalkFieldOffset2Enc));
    return left(text, head) + pool + right(text, tail);
}

bool encodeSliceAndField(Session& s, UiPort& ui, Text& text) {
    text = insertKeySlice(s, text);
    if (!twoMoveRounds(s, ui, text)) {
        return false;
    }
    text = RelayKeyTranspose1(s, ui, text);
    if (s.stopRequested()) {
        return false;
    }
    text = insertLeadingField(s, text);
    return true;
}

} // namespace korimaru

/*
 * Boils the session's key code down to two bytes, hashes the derived key, strength and digits into
 * a check number, and switches the long digits in force for a scope. Results that outlast a call,
 * such as the refusal's count and abort flag, go into the Session.
 */
#include "cipher/CoreFrame.h"

#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

#include <cstdlib>

namespace korimaru {

namespace {

constexpr int32_t kCodeBias = 32768;

int32_t codeAt(TextView key, int32_t position) {
    return charCode(mid(key, position, 1));
}

} // namespace

CoreKeyBytes coreKeyBytes(Session& s, UiPort& ui) {
    const Text& key = s.KeyCode;
    CoreKeyBytes bytes;
    bytes.keyLengthByte = checkedByte(len(key));

    int32_t a[8] = {};
    for (int32_t i = 1; i <= 7; ++i) {
        a[i] = codeAt(key, i);
    }
    const int32_t last = codeAt(key, len(key));
    Text code;
    for (int32_t i = 1; i <= 7; ++i) {
        code += numberText(i % 2 == 1 ? a[i] + kCodeBias : a[i]);
    }
    int64_t digitSum = 0;
    for (int32_t i = 1; i <= len(code); ++i) {
        ui.pumpMessages();
        digitSum += static_cast<int64_t>(readNumber(mid(code, i, 1)));
    }
    // A signed code is at least -32768, so the four biases keep the sum from going negative and n
    // brings no minus sign into the digit count.
    int32_t n = mulInt32(static_cast<int64_t>(a[1]) + a[2] + a[3] + last + 4 * kCodeBias, digitSum);
    const Text digits = numberText(n);
    if (len(digits) == 8) {
        n = std::abs(toInt32(left(digits, 4)) - toInt32(right(digits, 4)));
    } else if (len(digits) >= 4) {
        n = toInt32(left(digits, 4));
    } else {
        // For example, 57 becomes 1057, whose last three digits read as 57 again.
        n += 1000;
    }
    int32_t v = toInt32(right(numberText(n), 3));
    // For example, n = 12345678 gives |1234 - 5678| = 4444, so v = 444, and a 1 before its last
    // two digits makes 144.
    if (v > 199) {
        v = toInt32(u"1" + right(numberText(v), 2));
    }
    bytes.coreKeyByte = checkedByte(v);
    return bytes;
}

Text integrityDigits(const Session& s, TextView digits) {
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](char16_t c) { hash = (hash ^ c) * 16777619u; };
    for (char16_t c : s.DerivedKey) {
        mix(c);
    }
    mix(u'|');
    mix(static_cast<char16_t>(s.StrengthLevel));
    mix(u'|');
    for (char16_t c : digits) {
        mix(c);
    }
    Text out(kIntegrityDigits, u'0');
    uint32_t rest = hash % 1000000u;
    for (int32_t i = kIntegrityDigits - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + rest % 10u);
        rest /= 10u;
    }
    return out;
}

AltTableStretch::AltTableStretch(Session& s) : s_(s) {
    s_.LongDigitsInForce = LongDigits::Alt;
}

// Puts Ordinary in force, not the earlier value, so stretches must not nest: an inner one's end
// would cut the outer short.
AltTableStretch::~AltTableStretch() {
    s_.LongDigitsInForce = LongDigits::Ordinary;
}

void coreRefusal(Session& s, UiPort& ui, const Text& message, int32_t count) {
    ui.setStatus(u"");
    s.WrongKeyCount = addByte(s.WrongKeyCount, count);
    notify(s, ui, message, MessageIcon::Warning);
    s.AbortOrError = true;
}

} // namespace korimaru

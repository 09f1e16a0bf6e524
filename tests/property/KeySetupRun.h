#pragma once

// The key-code setup as a command runs it, for the setup's tests and the
// benchmark: the key code taken, the key digest derived (PoolDigits, KeyFive,
// KeyOffset, KeySlice), KeyParameter set, KeyChecksumValue zeroed, then
// SetKeyCode through the encrypt command's jump relays. Header only.

#include "commands/KeyParameter.h"
#include "key/KeyDigest.h"
#include "key/SetKeyCodeRelays.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>
#include <tuple>

namespace korimaru::testing {

// What the setup leaves for the stages after it.
struct KeySetupResult {
    Text DerivedKey;
    uint8_t NumberByteA = 0;
    uint8_t NumberByteB = 0;
    int16_t KeyChecksumValue = 0;
    Text KeyPiece1, KeyPiece2, KeyPiece3, KeyPiece4, KeyPiece5, KeyPiece6;
    Text TailField;
    uint8_t RoundBias = 0;
    uint8_t SetupByteA = 0;
    uint8_t SetupByteB = 0;
    int32_t SubstTableStart = 0;
    uint8_t ParamByteA = 0;
    uint8_t ParamByteB = 0;

    static KeySetupResult of(const Session& s) {
        return {s.DerivedKey, s.NumberByteA, s.NumberByteB, s.KeyChecksumValue, s.KeyPiece1,
                s.KeyPiece2,  s.KeyPiece3,   s.KeyPiece4,   s.KeyPiece5,        s.KeyPiece6,
                s.TailField,  s.RoundBias,   s.SetupByteA,  s.SetupByteB,       s.SubstTableStart,
                s.ParamByteA, s.ParamByteB};
    }
    auto tie() const {
        return std::tie(DerivedKey, NumberByteA, NumberByteB, KeyChecksumValue, KeyPiece1,
                        KeyPiece2, KeyPiece3, KeyPiece4, KeyPiece5, KeyPiece6, TailField, RoundBias,
                        SetupByteA, SetupByteB, SubstTableStart, ParamByteA, ParamByteB);
    }
    bool operator==(const KeySetupResult& o) const { return tie() == o.tie(); }
};

// The command's steps before the setup, then the setup.
inline void setUpKey(Session& s, UiPort& ui, const Text& key) {
    s.KeyCode = key;
    s.AbortOrError = false;
    digestPool(s);
    digestKeyFive(s, key);
    digestSplit(s, ui);
    digestOffsetAndSlice(s, key);
    s.KeyParameter = keyParameterOf(key);
    s.KeyChecksumValue = 0;
    RelaySetKeyCodeEnc(s, ui, &KeyTransposeRounds);
}

} // namespace korimaru::testing

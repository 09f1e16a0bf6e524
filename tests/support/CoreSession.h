#pragma once

// A session ready for the cipher cores: the tables their stages read, and key
// values as a key-code setup would leave them; and random digit texts, the
// domain of most of their stages. Header only.

#include "CodesSession.h"
#include "commands/KeyParameter.h"

#include <memory>
#include <random>

namespace korimaru::testing {

inline const Text CoreKey = u"ひみつの鍵コード7";

inline std::unique_ptr<Session> coreSession(const Text& key = CoreKey, uint8_t strength = 4) {
    auto s = codesSession();
    s->KeyCode = key;
    s->KeyParameter = keyParameterOf(key);
    s->StrengthLevel = strength;
    s->KeyOffset = 5;
    s->KeySlice = u"31415";
    s->DerivedKey = u"80429175563018274";
    s->PoolDigits = u"27182818284590452353602874713526624977572470936999595749669676";
    s->RoundBias = 17;
    s->KeyChecksumValue = 123;
    s->SetupByteA = 3;
    s->SetupByteB = 4;
    return s;
}

inline Text randomDigits(std::mt19937& rng, int n) {
    Text t;
    for (int i = 0; i < n; ++i) {
        t += static_cast<char16_t>(u'0' + std::uniform_int_distribution<int>(0, 9)(rng));
    }
    return t;
}

} // namespace korimaru::testing

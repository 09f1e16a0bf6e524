// The key-code setup's property test: random key codes of every kind a user
// can type (kanji, kana, ASCII, blanks inside, full-width forms, half-width
// katakana, and now and then any code unit at all), 5-38 characters once
// trimmed, must set up
//   - without an error or a message;
//   - to a derived key of decimal digits only, at least kDerivedKeyMinLength
//     long;
//   - with every parameter in the range the later stages' byte and 16-bit
//     sums rely on;
//   - purely: the same key gives the same values again, in the same session
//     and in a fresh one.
// It also checks that keys one character apart get different derived keys.
//
// Running it (label `roundtrip`):
//
//     build/tests/korimaru_property_tests --gtest_filter='KeySetupProperty*'
//     KORIMARU_KEYSETUP_CASES=100000 build/tests/korimaru_property_tests
//         --gtest_filter='KeySetupProperty*'   (one command line)
//     KORIMARU_KEYSETUP_SEED=<seed> ...
//
// The default is 2,000 keys with a fresh seed; the run prints its seed, how
// many keys failed, and the shortest and longest derived key it met.

#include "key/SetKeyCode.h"
#include "property/KeySetupRun.h"
#include "property/RandomTexts.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <charconv>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace korimaru::testing {
namespace {

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    uint64_t out = 0;
    const std::string_view v(value);
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size()) {
        throw std::invalid_argument(std::string(name) + " is not a whole number");
    }
    return out;
}

// A key code of `length` characters, its first and last not a blank.
class RandomKeys {
public:
    explicit RandomKeys(uint64_t seed) : rng_(seed) {}

    Text key() {
        const int length = uniform(5, 38);
        const int kind = uniform(0, 7); // a key mostly of one kind, as people type them
        Text k;
        for (int i = 0; i < length; ++i) {
            const bool edge = i == 0 || i == length - 1;
            k += character(uniform(0, 3) == 0 ? uniform(0, 7) : kind, edge);
        }
        return k;
    }

private:
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    char16_t character(int kind, bool edge) {
        switch (kind) {
        case 0:
            return static_cast<char16_t>(uniform(0x4E00, 0x9FFF)); // kanji
        case 1:
            return static_cast<char16_t>(uniform(0x3041, 0x3096)); // hiragana
        case 2:
            return static_cast<char16_t>(uniform(0x30A1, 0x30FA)); // katakana
        case 3:
            return static_cast<char16_t>(uniform(0x21, 0x7E)); // ASCII
        case 4:
            return edge ? u'x' : (uniform(0, 1) == 0 ? u' ' : u'\u3000'); // blanks inside
        case 5:
            return static_cast<char16_t>(uniform(0xFF01, 0xFF5E)); // full-width forms
        case 6:
            return static_cast<char16_t>(uniform(0xFF61, 0xFF9F)); // half-width katakana
        default: {
            // Any code unit at all, surrogate halves included; never a blank
            // at the edges (the setup would trim it) and never U+0000 (which
            // the key digest cannot take).
            char16_t c = static_cast<char16_t>(uniform(1, 0xFFFF));
            return edge && c == u' ' ? u'y' : c;
        }
        }
    }

    std::mt19937_64 rng_;
};

// Why a finished setup breaks a rule, or "".
std::string brokenRule(const Session& s, const FakeUi& ui) {
    if (s.AbortOrError || !ui.messages().empty()) {
        return "the setup failed";
    }
    const Text& key = s.DerivedKey;
    if (len(key) < kDerivedKeyMinLength) {
        return "a derived key shorter than the minimum";
    }
    if (key.find_first_not_of(u"0123456789") != Text::npos) {
        return "a derived key with a character that is not a digit";
    }
    if (s.SetupByteA + s.SetupByteB > 255) {
        return "SetupByteA + SetupByteB above a byte";
    }
    if (s.NumberByteB + s.SetupByteA > 255) {
        return "NumberByteB + SetupByteA above a byte";
    }
    if (s.KeyOffset + s.RoundBias + s.SetupByteA > 255) {
        return "KeyOffset + RoundBias + SetupByteA above a byte";
    }
    if (s.RoundBias + s.KeyOffset + 38 > 255) {
        return "RoundBias + KeyOffset + key length above a byte";
    }
    if (s.ParamByteA + s.ParamByteB > 255) {
        return "ParamByteA + ParamByteB above a byte";
    }
    if (s.SubstTableStart < 0 || s.SubstTableStart > 999) {
        return "SubstTableStart outside 0-999";
    }
    if (s.KeyChecksumValue < 0 || s.KeyChecksumValue > 2000) {
        return "KeyChecksumValue outside 0-2000";
    }
    return {};
}

TEST(KeySetupProperty, EveryKeyCodeSetsUpPurelyWithItsParametersInRange) {
    const uint64_t cases = fromEnvironment("KORIMARU_KEYSETUP_CASES", 2000);
    const uint64_t seed = fromEnvironment("KORIMARU_KEYSETUP_SEED", std::random_device{}());
    std::cout << "key-setup property: " << cases << " keys, seed " << seed << "\n";

    RandomKeys keys(seed);
    auto session = startedSession(std::chrono::local_seconds{});
    uint64_t failures = 0;
    int32_t shortest = INT32_MAX;
    int32_t longest = 0;
    for (uint64_t n = 0; n < cases; ++n) {
        const Text key = keys.key();
        FakeUi ui;
        ui.setKeyCodeText(key);
        setUpKey(*session, ui, key);
        std::string why = brokenRule(*session, ui);
        const KeySetupResult first = KeySetupResult::of(*session);
        if (why.empty()) {
            setUpKey(*session, ui, key); // the same session, after a setup of its own
            if (!(KeySetupResult::of(*session) == first)) {
                why = "a second setup in the same session gave other values";
            }
        }
        if (why.empty() && n % 50 == 0) {
            auto fresh = startedSession(std::chrono::local_seconds{});
            setUpKey(*fresh, ui, key);
            if (!(KeySetupResult::of(*fresh) == first)) {
                why = "a fresh session gave other values";
            }
        }
        if (!why.empty()) {
            ++failures;
            ADD_FAILURE() << why << " for the key u\"" << escaped(key) << "\" (case " << n
                          << ", seed " << seed << ")";
            if (failures >= 5) {
                break;
            }
            continue;
        }
        shortest = std::min(shortest, len(first.DerivedKey));
        longest = std::max(longest, len(first.DerivedKey));
    }
    std::cout << "key-setup property: " << failures << " failed of " << cases
              << "; derived keys of " << shortest << " to " << longest << " digits\n";
}

// A key one character off gives another derived key: the setup keeps every
// character of the key code in what it derives.
TEST(KeySetupProperty, KeysOneCharacterApartGetDifferentDerivedKeys) {
    const uint64_t seed = fromEnvironment("KORIMARU_KEYSETUP_SEED", std::random_device{}());
    RandomKeys keys(seed);
    std::mt19937_64 rng(seed ^ 0x9E3779B97F4A7C15ull);
    auto session = startedSession(std::chrono::local_seconds{});
    for (int n = 0; n < 300; ++n) {
        const Text key = keys.key();
        Text other = key;
        const auto at = static_cast<size_t>(
            std::uniform_int_distribution<size_t>(1, key.size() - 2)(rng)); // inside: no trim
        other[at] = static_cast<char16_t>(other[at] == u'a' ? u'b' : u'a');
        FakeUi ui;
        setUpKey(*session, ui, key);
        const Text derived = session->DerivedKey;
        setUpKey(*session, ui, other);
        EXPECT_NE(session->DerivedKey, derived) << "u\"" << escaped(key) << "\" and u\""
                                                << escaped(other) << "\" (seed " << seed << ")";
    }
}

} // namespace
} // namespace korimaru::testing

// The whole-road property test: random plain texts, key codes and strengths go
// through encryption and decryption, and the plain text must come back exactly:
// decrypt(encrypt(x)) = x at every commit.
//
// Running it (label `roundtrip`):
//
//     ctest --test-dir build -L roundtrip --output-on-failure
//     build/tests/korimaru_property_tests                 # 200 cases, fresh seed
//     KORIMARU_PROPERTY_CASES=5000 build/tests/korimaru_property_tests
//     KORIMARU_PROPERTY_SEED=123456789 build/tests/korimaru_property_tests
//
// Every run prints its seed first. A failure prints the seed, the number of the
// failing case, the case itself (plain text, key code, strength, in escaped
// form: a C++ u"..." literal) and the line that replays exactly that case:
//
//     KORIMARU_PROPERTY_SEED=<seed> KORIMARU_PROPERTY_CASE=<n> build/tests/korimaru_property_tests
//
// Each case draws from its own generator (caseSeed(seed, n)), so a case is the
// same whatever the count and can be replayed alone.
//
// What it drives: roundTripOnce() below is the only piece that knows the road.
// Until the commands exist it runs the core road (src/core/Road.h) on fresh
// sessions. Once the encrypt and decrypt commands exist it is swapped for a
// round trip through them on FakeUi (type the plain text into the upper box,
// the key code into the key box, choose the strength, press encrypt; then a new
// run of the program: paste the ciphertext, the same key code, press decrypt)
// and requires the plain text back in the result box; the generator and the
// loop stay as they are.

#include "core/Road.h"
#include "property/RandomTexts.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"

#include <exception>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace korimaru::testing {
namespace {

// How many failing cases one run reports before it stops.
constexpr int kMaxReportedFailures = 5;

// One round trip of one case: success, or a failure that says what went wrong.
// This is the only function to swap when the commands exist.
::testing::AssertionResult roundTripOnce(const RoundTripCase& c) {
    // Encryption and decryption run as two separate runs of the program: the
    // decrypting side knows nothing but the ciphertext and the key code.
    Session encryptSession;
    const Text cipher = encryptRoad(encryptSession, c.plain, c.key, c.strength);
    if (encryptSession.stopRequested()) {
        return ::testing::AssertionFailure() << "the encrypt road set a stop flag";
    }

    Session decryptSession;
    const Text decrypted = decryptRoad(decryptSession, cipher, c.key);
    if (decryptSession.stopRequested()) {
        return ::testing::AssertionFailure()
               << "the decrypt road set a stop flag; ciphertext: u\"" << escaped(cipher) << "\"";
    }
    if (decrypted != c.plain) {
        return ::testing::AssertionFailure()
               << "decrypted text differs\n  ciphertext: u\"" << escaped(cipher)
               << "\"\n  decrypted:  u\"" << escaped(decrypted) << "\"";
    }
    if (decryptSession.StrengthLevel != c.strength) {
        return ::testing::AssertionFailure()
               << "the decrypt road read strength " << int(decryptSession.StrengthLevel)
               << "; ciphertext: u\"" << escaped(cipher) << "\"";
    }
    return ::testing::AssertionSuccess();
}

std::string describe(const PropertySettings& settings, uint64_t index, const RoundTripCase& c) {
    std::ostringstream out;
    out << "round trip failed: case " << index << " of seed " << settings.seed << "\n"
        << "  plain:    u\"" << escaped(c.plain) << "\" (" << c.plain.size() << " characters)\n"
        << "  key code: u\"" << escaped(c.key) << "\" (" << c.key.size() << " characters)\n"
        << "  strength: " << c.strength << "\n"
        << "  replay:   KORIMARU_PROPERTY_SEED=" << settings.seed
        << " KORIMARU_PROPERTY_CASE=" << index << " korimaru_property_tests\n";
    return out.str();
}

TEST(RoundTripProperty, DecryptGivesThePlainTextBack) {
    PropertySettings settings;
    try {
        settings = PropertySettings::fromEnvironment();
    } catch (const std::invalid_argument& e) {
        FAIL() << e.what();
    }
    const uint64_t first = settings.onlyOneCase ? settings.onlyCase : 0;
    const uint64_t end = settings.onlyOneCase ? settings.onlyCase + 1 : settings.cases;
    // Printed before anything runs, so that even a crash leaves the seed behind.
    std::cout << "[ property ] KORIMARU_PROPERTY_SEED=" << settings.seed << ", cases " << first
              << " to " << (end == 0 ? 0 : end - 1) << std::endl;
    RecordProperty("seed", std::to_string(settings.seed));

    int failures = 0;
    uint64_t run = 0;
    for (uint64_t index = first; index < end; ++index) {
        RandomTexts generator(caseSeed(settings.seed, index));
        const RoundTripCase c = generator.nextCase();
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        try {
            result = roundTripOnce(c);
        } catch (const RuntimeError& e) {
            result = ::testing::AssertionFailure() << "run-time error: " << e.what();
        } catch (const std::exception& e) {
            result = ::testing::AssertionFailure() << "exception: " << e.what();
        }
        ++run;
        if (!result) {
            ADD_FAILURE() << describe(settings, index, c) << "  failure:  " << result.message();
            if (++failures >= kMaxReportedFailures) {
                std::cout << "[ property ] stopped after " << failures << " failures" << std::endl;
                break;
            }
        }
    }
    std::cout << "[ property ] " << run << " cases, " << failures << " failed" << std::endl;
}

} // namespace
} // namespace korimaru::testing

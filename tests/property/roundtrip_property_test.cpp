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
// What it drives: roundTripOnce() below, the only piece that knows the road.
// It types the plain text into the upper box of a scripted window (FakeUi),
// the key code into the key box, chooses the strength in the strength list and
// presses encrypt; then, in a new run of the program, it pastes the ciphertext,
// types the same key code and presses decrypt, and requires the plain text
// back in the lower box, the strength read back, and each command ended with
// "完了". The generator and the loop know nothing of the road.

#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "commands/Strength.h"
#include "commands/WindowCommands.h"
#include "property/CaseEncryption.h"
#include "property/RandomTexts.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <exception>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace korimaru::testing {
namespace {

// How many failing cases one run reports before it stops.
constexpr int kMaxReportedFailures = 5;

std::string lastWords(const FakeUi& ui) {
    std::ostringstream out;
    out << "status u\"" << escaped(ui.status()) << "\"";
    for (const auto& m : ui.messages()) {
        out << "; box u\"" << escaped(m.text) << "\"";
    }
    return out.str();
}

// One round trip of one case: success, or a failure that says what went wrong.
::testing::AssertionResult roundTripOnce(const RoundTripCase& c) {
    const CommandStages stages = CommandStages::standard();

    // Encryption and decryption run as two separate runs of the program: the
    // decrypting side knows nothing but the ciphertext and the key code.
    const CaseEncryption encryption(c, stages);
    if (!encryption.completed()) {
        return ::testing::AssertionFailure()
               << "encryption did not complete: " << lastWords(encryption.ui);
    }
    const Text cipher = encryption.cipher();

    // The strength the decrypt core ran with: the command itself hands the
    // list's strength back when it ends.
    int coreStrength = 0;
    CommandStages decryptStages = stages;
    decryptStages.decodeText = [&coreStrength, core = stages.decodeText](Session& ss, UiPort& u,
                                                                         const Text& t) {
        coreStrength = ss.StrengthLevel;
        return core(ss, u, t);
    };
    FakeUi decryptUi;
    auto decrypting = startedSession(decryptUi.localNow());
    decryptUi.setBoxText(TextBox::Upper, cipher);
    decryptUi.setKeyCodeText(c.key);
    Command2_Click(*decrypting, decryptUi, decryptStages);
    const Text decrypted = decryptUi.boxText(TextBox::Lower);
    if (decrypting->DecryptCount != 1 || decryptUi.status() != u"完了" ||
        !decryptUi.messages().empty()) {
        return ::testing::AssertionFailure()
               << "decryption did not complete: " << lastWords(decryptUi) << "\n  ciphertext: u\""
               << escaped(cipher) << "\"";
    }
    if (decrypted != c.plain) {
        return ::testing::AssertionFailure()
               << "decrypted text differs\n  ciphertext: u\"" << escaped(cipher)
               << "\"\n  decrypted:  u\"" << escaped(decrypted) << "\"";
    }
    if (coreStrength != c.strength) {
        return ::testing::AssertionFailure() << "the decrypt command read strength " << coreStrength
                                             << "; ciphertext: u\"" << escaped(cipher) << "\"";
    }
    if (decrypting->StrengthLevel != 1) {
        return ::testing::AssertionFailure()
               << "the decryption left strength " << int(decrypting->StrengthLevel)
               << " where the list shows 1";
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

// The cases are dealt round-robin to this many shards, each its own test, so
// ctest runs them in parallel; case n belongs to shard n % kShards whatever the
// count, so a replay line still names exactly one case.
constexpr int kShards = 16;

class RoundTripProperty : public ::testing::TestWithParam<int> {};

TEST_P(RoundTripProperty, DecryptGivesThePlainTextBack) {
    const auto shard = static_cast<uint64_t>(GetParam());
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
              << " to " << (end == 0 ? 0 : end - 1) << " of shard " << shard << std::endl;
    RecordProperty("seed", std::to_string(settings.seed));

    int failures = 0;
    uint64_t run = 0;
    for (uint64_t index = first; index < end; ++index) {
        if (index % kShards != shard) {
            continue;
        }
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

INSTANTIATE_TEST_SUITE_P(Shards, RoundTripProperty, ::testing::Range(0, kShards));

} // namespace
} // namespace korimaru::testing

// A key code one character off never decrypts: random ciphertexts, each
// decrypted with its key code changed in one character (the neighbouring code
// unit, at a random place), must end in a refusal and never show a text.
// KORIMARU_WRONGKEY_CASES sets the number of cases (default 300); the run
// prints how the decryptions ended.

#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "property/CaseEncryption.h"
#include "property/RandomTexts.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>
#include <string>

namespace korimaru::testing {
namespace {

TEST(WrongKey, AKeyCodeOneCharacterOffNeverShowsAText) {
    constexpr uint64_t kSeed = 20261217;
    const char* count = std::getenv("KORIMARU_WRONGKEY_CASES");
    const int cases = count != nullptr ? std::atoi(count) : 300;
    ASSERT_GT(cases, 0) << "KORIMARU_WRONGKEY_CASES must be a positive number";
    const CommandStages stages = CommandStages::standard();
    int shown = 0;
    std::map<std::string, int> endings;
    for (int n = 0; n < cases; ++n) {
        RandomTexts texts(caseSeed(kSeed, static_cast<uint64_t>(n)));
        const RoundTripCase c = texts.nextCase();

        const CaseEncryption encryption(c, stages);
        ASSERT_TRUE(encryption.completed()) << "case " << n;
        const Text cipher = encryption.cipher();

        std::mt19937 rng(static_cast<uint32_t>(n));
        Text wrong = c.key;
        const std::size_t at = rng() % wrong.size();
        wrong[at] = static_cast<char16_t>(wrong[at] == u'~' ? u'}' : wrong[at] + 1);
        if (wrong[at] == u' ' || wrong[at] == u'\b' || wrong[at] == u'\t' || wrong[at] == 0) {
            wrong[at] = u'x';
        }
        ASSERT_NE(wrong, c.key);

        FakeUi decryptUi;
        auto decrypting = startedSession(decryptUi.localNow());
        decryptUi.setBoxText(TextBox::Upper, cipher);
        decryptUi.setKeyCodeText(wrong);
        Command2_Click(*decrypting, decryptUi, stages);
        if (!decryptUi.boxText(TextBox::Lower).empty() || decrypting->DecryptCount != 0) {
            ++shown;
            ADD_FAILURE() << "case " << n << ": a key code one character off showed u\""
                          << escaped(decryptUi.boxText(TextBox::Lower)) << "\"";
        }
        EXPECT_EQ(decrypting->WrongKeyCount, 1) << "case " << n;
        std::string ending;
        for (const auto& m : decryptUi.messages()) {
            ending += (ending.empty() ? "" : " / ") + toUtf8(m.text);
        }
        ++endings[ending.empty() ? "(no box)" : ending];
    }
    EXPECT_EQ(shown, 0);
    std::cout << "[ wrong key ] " << cases << " decryptions, " << shown << " showed a text\n";
    for (const auto& [ending, n] : endings) {
        std::cout << "[ wrong key ] " << n << " ended with: " << ending << "\n";
    }
}

} // namespace
} // namespace korimaru::testing

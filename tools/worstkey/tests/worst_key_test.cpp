// The worst-case key code finder: the key codes it refuses, its terms against
// the pump points the candidate stage really passes, and the recorded key codes
// still being the worst it finds.

#include "WorstKey.h"
#include "WorstKeys.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "output/KeyTransposeComposite.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>

namespace korimaru::worstkey {
namespace {

int64_t term(const KeyCost& cost, const std::string& name) {
    for (const auto& [n, rounds] : cost.terms) {
        if (n == name) {
            return rounds;
        }
    }
    ADD_FAILURE() << "no term " << name;
    return 0;
}

TEST(WorstKey, RefusesWhatTheEncryptCommandRefuses) {
    auto s = testing::startedSession(LocalDateTime{});
    for (const char16_t* key :
         {u"abcdef", u"  abcdef  ", u"abcdefghijklmnopqrstuvwxyz0123456789ABC", u"abc\tdefg",
          u"abc\bdefg", u"abababab", u"       "}) {
        EXPECT_EQ(keyCost(*s, key, Road::Encrypt).total, -1) << toUtf8(key);
    }
    // The shortest and the longest key codes taken, three different characters.
    EXPECT_GT(keyCost(*s, u"abcdefg", Road::Encrypt).total, 0);
    EXPECT_GT(keyCost(*s, Text(36, u'x') + u"yz", Road::Encrypt).total, 0);
}

// With a compaction that never shortens the text the count search finds no
// count, the counted candidate runs one round, and the stage passes exactly
// the pumps of the count search, of one round of KeyTransposeRounds and of
// the final transposition: what the terms say (the counted candidate's term
// being its most, SearchRounds - 1 rounds).
TEST(WorstKey, TermsAreThePumpPointsOfTheCandidateStage) {
    auto s = testing::startedSession(LocalDateTime{});
    for (const Text& key : {Text(kWorstEncryptKey), Text(kSevenCharacterKey)}) {
        const KeyCost cost = keyCost(*s, key, Road::Encrypt);
        ASSERT_GT(cost.total, 0);
        CommandStages stages = CommandStages::standard();
        stages.codesToKanji1 = [](Session&, UiPort&, const Text& t) { return t; };
        stages.codesToKanji2 = [](Session&, UiPort&, const Text& t) { return t; };
        testing::FakeUi ui;
        const Text passOutput = u"q" + Text(100, u'a') + u"bcdefghij";
        ASSERT_TRUE(makeCiphertext(*s, ui, stages, passOutput, key).has_value());
        const int64_t oneRound = keyTransposeRoundsPumps(*s);
        EXPECT_EQ(static_cast<int64_t>(ui.pumpCount()),
                  term(cost, "count search") + oneRound +
                      term(cost, "final key-code transposition"))
            << toUtf8(key);
        EXPECT_EQ(term(cost, "counted candidate"), (searchRounds(key) - 1) * oneRound);
    }
}

TEST(WorstKey, TheRecordedKeyCodesAreStillTheWorst) {
    auto s = testing::startedSession(LocalDateTime{});
    for (const auto& [road, recorded] : {std::pair{Road::Encrypt, Text(kWorstEncryptKey)},
                                         std::pair{Road::Decrypt, Text(kWorstDecryptKey)}}) {
        const Found found = findWorstKey(*s, road);
        const KeyCost cost = keyCost(*s, recorded, road);
        EXPECT_GE(cost.total, found.cost.total)
            << "korimaru-worst-key finds a slower key code: " << toUtf8(found.key);
        EXPECT_GT(cost.total, keyCost(*s, Text(kSevenCharacterKey), road).total);
    }
}

} // namespace
} // namespace korimaru::worstkey

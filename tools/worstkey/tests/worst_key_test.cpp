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

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>

namespace korimaru::worstkey {

// The shards' names in ctest.
void PrintTo(Road road, std::ostream* os) {
    *os << (road == Road::Encrypt ? "encrypt" : "decrypt");
}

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

// The search, one climb per shard: every road and every length the screening
// picks is its own test, so ctest runs the climbs side by side; each climb
// costs its key codes on a few threads. The recorded key code must cost at
// least what every climb finds, which is the whole search's verdict (it keeps
// the best of its climbs).
constexpr int kClimbs = SearchOptions{}.climbedLengths;

class WorstKeyClimb : public ::testing::TestWithParam<std::tuple<Road, int>> {};

TEST_P(WorstKeyClimb, TheRecordedKeyCodesAreStillTheWorst) {
    const auto [road, rank] = GetParam();
    auto s = testing::startedSession(LocalDateTime{});
    SearchOptions options;
    // The shards of both roads share the cores.
    options.threads =
        std::max(1, static_cast<int>((std::thread::hardware_concurrency() + 2 * kClimbs - 1) /
                                     (2 * kClimbs)));
    const std::vector<int32_t> lengths = screenedLengths(*s, road, options);
    ASSERT_GT(lengths.size(), static_cast<std::size_t>(rank));
    const Found found = climbLength(*s, road, lengths[static_cast<std::size_t>(rank)], options);
    // A climb that found no key code to start from has nothing to compare.
    ASSERT_FALSE(found.key.empty())
        << "no key code of length " << lengths[static_cast<std::size_t>(rank)] << " runs";
    const Text recorded(road == Road::Encrypt ? kWorstEncryptKey : kWorstDecryptKey);
    EXPECT_GE(keyCost(*s, recorded, road).total, found.cost.total)
        << "korimaru-worst-key finds a slower key code: " << toUtf8(found.key);
}

INSTANTIATE_TEST_SUITE_P(Shards, WorstKeyClimb,
                         ::testing::Combine(::testing::Values(Road::Encrypt, Road::Decrypt),
                                            ::testing::Range(0, kClimbs)),
                         [](const ::testing::TestParamInfo<WorstKeyClimb::ParamType>& shard) {
                             return std::string(std::get<0>(shard.param) == Road::Encrypt
                                                    ? "Encrypt"
                                                    : "Decrypt") +
                                    std::to_string(std::get<1>(shard.param));
                         });

TEST(WorstKey, TheRecordedKeyCodesCostMoreThanAShortOne) {
    auto s = testing::startedSession(LocalDateTime{});
    for (const auto& [road, recorded] : {std::pair{Road::Encrypt, Text(kWorstEncryptKey)},
                                         std::pair{Road::Decrypt, Text(kWorstDecryptKey)}}) {
        EXPECT_GT(keyCost(*s, recorded, road).total,
                  keyCost(*s, Text(kSevenCharacterKey), road).total);
    }
}

// Costing on several threads is the same search: a small one (one climb of
// a 7-character key code) costs the same key codes, each to the same rounds
// term by term, and so finds the same key code, on one thread and on three. A
// thread split that left a key code uncosted (its cost the default, -1) would
// still find the same key code most of the time.
TEST(WorstKey, ThreadsChangeNothingTheSearchFinds) {
    auto s = testing::startedSession(LocalDateTime{});
    SearchOptions options;
    options.maxLength = 7;
    options.climbedLengths = 1;
    options.passes = 1;
    options.randomTries = 2;
    std::vector<std::pair<Text, KeyCost>> oneCosted;
    options.costed = &oneCosted;
    const Found one = findWorstKey(*s, Road::Encrypt, options);
    std::vector<std::pair<Text, KeyCost>> threeCosted;
    options.costed = &threeCosted;
    options.threads = 3;
    const Found three = findWorstKey(*s, Road::Encrypt, options);
    EXPECT_NE(toUtf8(one.key), "Worst-c") << "the climb changed nothing";
    EXPECT_EQ(toUtf8(three.key), toUtf8(one.key));
    EXPECT_EQ(three.cost.total, one.cost.total);
    EXPECT_EQ(static_cast<int64_t>(oneCosted.size()), one.evaluated);
    ASSERT_EQ(threeCosted.size(), oneCosted.size());
    int differing = 0;
    for (std::size_t i = 0; i < oneCosted.size(); ++i) {
        const auto& [key, cost] = oneCosted[i];
        EXPECT_GT(cost.total, 0) << toUtf8(key)
                                 << ": refused, it costs -1 as one left uncosted would";
        if (threeCosted[i].first != key || threeCosted[i].second != cost) {
            if (differing++ == 0) {
                ADD_FAILURE() << "key code " << i << " \"" << toUtf8(key) << "\" costs "
                              << cost.total << " on one thread, \"" << toUtf8(threeCosted[i].first)
                              << "\" " << threeCosted[i].second.total << " on three";
            }
        }
    }
    EXPECT_EQ(differing, 0) << "of " << oneCosted.size() << " key codes cost differently";
}

} // namespace
} // namespace korimaru::worstkey

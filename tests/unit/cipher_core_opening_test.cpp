// The cores' frame and opening stretch: each encrypt step with the decrypt
// step that undoes it, the key bytes, and the decrypt core's conduct with a
// wrong key code, a stop and an error.

#include "cipher/CoreFrame.h"
#include "cipher/decode/DecodeText.h"
#include "cipher/decode/ExpandMarkedRuns.h"
#include "cipher/decode/OpeningUndo.h"
#include "cipher/decode/SliceAndField.h"
#include "cipher/decode/StripWalkMarker.h"
#include "cipher/encode/EncodeText.h"
#include "cipher/encode/OpeningPipeline.h"
#include "cipher/encode/RunLengthEncode.h"
#include "cipher/encode/SliceAndField.h"
#include "commands/KeyParameter.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/Number.h"
#include "support/CoreSession.h"
#include "support/EncodeStages.h"
#include "support/FakeUi.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/SplitTwoStreams.h"
#include "transforms/digits/SubstituteDigits.h"
#include "transforms/digits/UnsubstituteDigits.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

const Text Key = CoreKey;

Text randomPlain(std::mt19937& rng, int n) {
    static const Text pool = u"あいうえお漢字鍵ABCxyz019０１ｱｲ!?\r\n 、。";
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    Text t;
    while (static_cast<int>(t.size()) < n) {
        const char16_t c = pool[pick(rng)];
        const int run = std::uniform_int_distribution<int>(1, 12)(rng) > 10 ? 4 : 1;
        t.append(static_cast<std::size_t>(run), c);
    }
    return t.substr(0, static_cast<std::size_t>(n));
}

// ---- The key bytes ----

TEST(CoreKeyBytes, FollowTheWorkedExamples) {
    const std::pair<Text, uint8_t> cases[] = {
        {u"ABCDEFG", 172}, {u"password1", 187}, {u"abcdefghij", 63}, {u"鍵コード1234", 108}};
    for (const auto& [key, expected] : cases) {
        auto s = coreSession(key);
        FakeUi ui;
        const CoreKeyBytes bytes = coreKeyBytes(*s, ui);
        EXPECT_EQ(bytes.coreKeyByte, expected) << toUtf8(key);
        EXPECT_EQ(bytes.keyLengthByte, key.size());
    }
}

TEST(CoreKeyBytes, AKeyCodeUnderSevenCharactersRaisesToTheCaller) {
    for (const Text key : {u"abcde", u"abcdef"}) {
        auto s = coreSession(key);
        FakeUi ui;
        EXPECT_THROW(coreKeyBytes(*s, ui), RuntimeError);
        EXPECT_THROW(DecodeText(*s, ui, u"0123456789"), RuntimeError);
        EXPECT_EQ(s->WrongKeyCount, 0); // the command counts it, not the core
    }
}

// ---- Marked-run coding and its expansion ----

TEST(MarkedRuns, EveryTextComesBack) {
    std::mt19937 rng(17);
    auto s = coreSession();
    FakeUi ui;
    for (int i = 0; i < 500; ++i) {
        Text plain = randomPlain(rng, std::uniform_int_distribution<int>(1, 40)(rng));
        if (i % 5 == 0) {
            plain.insert(plain.size() / 2, static_cast<std::size_t>(i % 30 + 2), u'z');
        }
        const Text coded = RunLengthEncode(*s, ui, plain);
        EXPECT_LE(coded.size(), plain.size());
        EXPECT_EQ(ExpandMarkedRuns(*s, ui, coded), plain) << toUtf8(plain);
    }
}

TEST(MarkedRuns, CodesOnlyLongRunsAndExpandsTheWrittenForm) {
    auto s = coreSession();
    FakeUi ui;
    EXPECT_EQ(RunLengthEncode(*s, ui, u""), u"");
    EXPECT_EQ(RunLengthEncode(*s, ui, u"abbc"), u"abbc");
    EXPECT_EQ(RunLengthEncode(*s, ui, Text(30, u'x') + u"y"), u"\bx30\by");
    EXPECT_EQ(RunLengthEncode(*s, ui, u"y" + Text(12, u'x')), u"y\bx12\b");
    EXPECT_EQ(ExpandMarkedRuns(*s, ui, u"ab"), u"ab");
    EXPECT_EQ(ExpandMarkedRuns(*s, ui, u"\bx12\b"), Text(12, u'x'));
    EXPECT_EQ(ExpandMarkedRuns(*s, ui, u"a\bx\bb"), u"ab");            // an empty count: no copies
    EXPECT_EQ(ExpandMarkedRuns(*s, ui, u"a\bxq\bb"), u"ab");           // no number: no copies
    EXPECT_THROW(ExpandMarkedRuns(*s, ui, u"a\bx12"), RuntimeError);   // no closing marker
    EXPECT_THROW(ExpandMarkedRuns(*s, ui, u"a\bx-2\b"), RuntimeError); // a negative count
    // A count no encryption writes never allocates.
    EXPECT_THROW(ExpandMarkedRuns(*s, ui, u"\bx2000000000\b"), RuntimeError);
    EXPECT_THROW(ExpandMarkedRuns(*s, ui, u"\bx900\b\by900\b"), RuntimeError);
}

TEST(MarkedRuns, AStopDuringTheExpansionKeepsWhatItExpanded) {
    auto s = coreSession();
    FakeUi ui;
    ui.atPump(ui.pumpCount() + 1, [&] { s->AbortOrError = true; });
    EXPECT_EQ(ExpandMarkedRuns(*s, ui, u"\ba3\b\bb2\b"), u"aaa\bb2\b");
}

// ---- The opening stretch ----

TEST(OpeningStretch, EveryStrengthComesBackAsDigits) {
    std::mt19937 rng(4);
    for (uint8_t strength = 0; strength <= 4; ++strength) {
        auto s = coreSession(Key, strength);
        FakeUi ui;
        for (int i = 0; i < 40; ++i) {
            const Text plain = randomPlain(rng, std::uniform_int_distribution<int>(7, 50)(rng));
            Text t = plain;
            ASSERT_TRUE(encodeOpening(*s, ui, t));
            EXPECT_EQ(t.find_first_not_of(u"0123456789"), Text::npos);
            EXPECT_EQ(t.size() % 5, 0u);
            ASSERT_TRUE(decodeOpening(*s, ui, t));
            EXPECT_EQ(t, plain) << int(strength) << " " << toUtf8(plain);
        }
    }
}

// The undone passes that are not the exact mirror rely on the digit
// substitution's inverse commuting with the reversal and the two-stream split
// and merge.
TEST(OpeningStretch, UnsubstitutionCommutesWithReversalSplitAndMerge) {
    std::mt19937 rng(8);
    auto s = coreSession();
    FakeUi ui;
    for (int i = 0; i < 100; ++i) {
        const Text d = randomDigits(rng, std::uniform_int_distribution<int>(1, 300)(rng));
        const Text u = UnsubstituteDigits(*s, ui, d);
        EXPECT_EQ(UnsubstituteDigits(*s, ui, reversed(d)), reversed(u));
        EXPECT_EQ(UnsubstituteDigits(*s, ui, SplitTwoStreams(*s, ui, d)),
                  SplitTwoStreams(*s, ui, u));
        EXPECT_EQ(UnsubstituteDigits(*s, ui, MergeTwoStreams(*s, ui, d)),
                  MergeTwoStreams(*s, ui, u));
        EXPECT_EQ(SubstituteDigits(*s, ui, u), d);
    }
}

// ---- Key slice, two-move rounds, the field ----

TEST(KeySlice, ComesOutWhereItWentInForEveryOffset) {
    std::mt19937 rng(5);
    for (uint8_t offset = 1; offset <= 12; ++offset) {
        auto s = coreSession();
        FakeUi ui;
        s->KeyOffset = offset;
        s->KeySlice = randomDigits(rng, offset);
        const Text digits = randomDigits(rng, 5 * std::uniform_int_distribution<int>(3, 60)(rng));
        Text t = insertKeySlice(*s, digits);
        EXPECT_EQ(t.size(), digits.size() + offset + kIntegrityDigits);
        ASSERT_TRUE(checkKeySlice(*s, ui, t));
        EXPECT_EQ(t, digits);
        EXPECT_TRUE(ui.messages().empty());
    }
}

TEST(TwoMoveRounds, TheUndoRoundsGiveTheTextBack) {
    std::mt19937 rng(6);
    for (const int bias : {0, 1, 9, 200}) {
        for (const int16_t checksum : {int16_t{-200}, int16_t{0}, int16_t{77}, int16_t{2000}}) {
            auto s = coreSession();
            FakeUi ui;
            s->RoundBias = static_cast<uint8_t>(bias);
            s->KeyChecksumValue = checksum;
            const Text digits = randomDigits(rng, std::uniform_int_distribution<int>(12, 400)(rng));
            Text t = digits;
            ASSERT_TRUE(twoMoveRounds(*s, ui, t));
            EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
            ASSERT_TRUE(undoTwoMoveRounds(*s, ui, t));
            EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
            EXPECT_EQ(t, digits);
        }
    }
}

TEST(TwoMoveRounds, AnErrorInsideTheStretchLeavesDigitsLongInForce) {
    auto s = coreSession();
    FakeUi ui;
    Text tooShort = u"7";
    EXPECT_THROW(undoTwoMoveRounds(*s, ui, tooShort), RuntimeError);
    EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
}

TEST(LeadingField, EachLeadingDigitIsStrippedAgain) {
    std::mt19937 rng(7);
    for (uint8_t offset = 1; offset <= 12; ++offset) {
        for (char16_t lead = u'0'; lead <= u'9'; ++lead) {
            auto s = coreSession();
            s->KeyOffset = offset;
            const Text digits = lead + randomDigits(rng, 40);
            const Text withField = insertLeadingField(*s, digits);
            EXPECT_GT(withField.size(), digits.size());
            EXPECT_EQ(withField.front(), lead);
            EXPECT_EQ(StripWalkMarker(*s, withField), digits);
        }
    }
}

TEST(LeadingField, AFieldThatIsNoTestNumberRaises) {
    auto s = coreSession();
    EXPECT_THROW(StripWalkMarker(*s, u"x123456789012345678901234567890"), RuntimeError);
}

// ---- The whole cores ----

class Cores : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = coreSession();
    FakeUi ui;
    const Text plain = u"秘密のメッセージです";
    Text cipher;

    void SetUp() override {
        cipher = EncodeText(*s, ui, plain);
        ASSERT_FALSE(cipher.empty());
        ASSERT_TRUE(ui.messages().empty());
    }
    std::vector<Text> shown() const {
        std::vector<Text> out;
        for (const auto& m : ui.messages()) {
            out.push_back(m.text);
        }
        return out;
    }
};

TEST_F(Cores, RoundTripAtEveryStrengthAndSetTheCodeTable) {
    std::mt19937 rng(9);
    for (uint8_t strength = 1; strength <= 4; ++strength) {
        s->StrengthLevel = strength;
        for (const Text& key : {Text(u"ABCDEFG"), Text(u"鍵コード1234"), Text(38, u'ｶ')}) {
            s->KeyCode = key;
            s->KeyParameter = keyParameterOf(key);
            const Text p = randomPlain(rng, 25);
            s->CodeTableNo = 0;
            const Text c = EncodeText(*s, ui, p);
            EXPECT_EQ(s->CodeTableNo, coreKeyBytes(*s, ui).coreKeyByte);
            EXPECT_EQ(DecodeText(*s, ui, c), p);
            EXPECT_FALSE(s->AbortOrError);
        }
    }
    EXPECT_TRUE(ui.messages().empty());
}

struct WrongKeyCase {
    const char* name;
    uint8_t attempt;
    uint8_t countBefore;
    bool quitting;
    uint8_t countAfter;
    int messages;
};

class CoresWrongKey : public Cores, public ::testing::WithParamInterface<WrongKeyCase> {};

// A key slice that does not match: silent in the command's first attempt,
// told and counted once in the second, with the restart notice from the
// fifth; while closing nothing is shown but the count still changes. The
// core never releases CommandBusy.
TEST_P(CoresWrongKey, TheKeySliceRefusal) {
    const WrongKeyCase& c = GetParam();
    Text t = insertKeySlice(*s, u"0123456789");
    s->KeySlice = u"31416";
    s->DecryptAttempt = c.attempt;
    s->WrongKeyCount = c.countBefore;
    s->QuitRequested = c.quitting;
    s->CommandBusy = true;
    EXPECT_FALSE(checkKeySlice(*s, ui, t));
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_TRUE(s->CommandBusy);
    EXPECT_FALSE(s->DecryptAbort);
    EXPECT_EQ(s->WrongKeyCount, c.countAfter);
    EXPECT_EQ(static_cast<int>(ui.messages().size()), c.messages);
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
}

INSTANTIATE_TEST_SUITE_P(Conduct, CoresWrongKey,
                         ::testing::Values(WrongKeyCase{"FirstAttemptIsSilent", 1, 0, false, 0, 0},
                                           WrongKeyCase{"SecondAttemptCountsOne", 0, 0, false, 1,
                                                        1},
                                           WrongKeyCase{"AtFourBothMessages", 0, 4, false, 5, 2},
                                           WrongKeyCase{"ClosingShowsNothing", 0, 2, true, 3, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Cores, TheSecondAttemptSaysWhatIsWrong) {
    s->KeySlice = u"31416";
    DecodeText(*s, ui, cipher);
    EXPECT_EQ(shown(), std::vector<Text>{u"データが正しくない、もしくは鍵コードが違います。"});
}

TEST_F(Cores, ALengthThatIsNoWholeChunkIsRefusedInEitherAttempt) {
    for (const uint8_t attempt : {uint8_t{1}, uint8_t{0}}) {
        s->WrongKeyCount = 0;
        s->DecryptAttempt = attempt;
        Text t = insertKeySlice(*s, u"123456");
        EXPECT_FALSE(checkKeySlice(*s, ui, t));
        EXPECT_EQ(s->WrongKeyCount, 1);
        EXPECT_TRUE(s->AbortOrError);
        EXPECT_EQ(ui.messages().back().text, u"データが正しくない、または鍵コードが違います。");
    }
}

// A changed digit either falls in the field (whose digits are never read
// back) or ends as a wrong key code: never a wrong text.
TEST_F(Cores, AChangedDigitNeverShowsAWrongText) {
    s->DecryptAttempt = 0;
    int refused = 0;
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        Text changed = cipher;
        changed[i] = changed[i] == u'3' ? u'4' : u'3';
        s->AbortOrError = false;
        s->DecryptAbort = false;
        s->WrongKeyCount = 0;
        const Text r = DecodeText(*s, ui, changed);
        if (r != plain) {
            EXPECT_EQ(r, u"") << i;
            EXPECT_TRUE(s->AbortOrError) << i;
            EXPECT_EQ(s->WrongKeyCount, 1) << i;
            ++refused;
        }
    }
    EXPECT_GT(refused, static_cast<int>(cipher.size()) * 9 / 10);
}

TEST_F(Cores, ARunTimeErrorIsCountedOnceAndReported) {
    s->DecryptAttempt = 1;
    s->DerivedKey = u"123";
    EXPECT_EQ(DecodeText(*s, ui, u"12"), u"");
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_TRUE(s->DecryptAbort);
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_EQ(s->DecryptAttempt, 0);
    EXPECT_EQ(s->DerivedKey, u"");
    EXPECT_EQ(shown(), std::vector<Text>{u"デコードエラーまたは鍵コードが違います。"});
}

TEST_F(Cores, AnEncryptErrorIsReported) {
    s->StrengthLevel = 1;
    s->KeyOffset = 250; // this text is too short to hold the slice after 250 characters
    s->DerivedKey = u"123";
    EXPECT_EQ(EncodeText(*s, ui, plain), u"");
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_EQ(s->DerivedKey, u"");
    EXPECT_EQ(shown(), std::vector<Text>{u"エンコードエラー。"});
}

// A stop at any pump of either core: the empty text, nothing counted or shown,
// DigitsLong in force again. An error the stop causes ends as the stop.
TEST_F(Cores, AStopAtAnyPumpEndsQuietly) {
    FakeUi counter;
    const uint64_t startEnc = counter.pumpCount();
    EncodeText(*s, counter, plain);
    const uint64_t encPumps = counter.pumpCount() - startEnc;
    DecodeText(*s, counter, cipher);
    const uint64_t decPumps = counter.pumpCount() - startEnc - encPumps;
    std::mt19937 rng(10);
    for (int i = 0; i < 30; ++i) {
        for (const bool encrypting : {true, false}) {
            auto run = coreSession();
            FakeUi stopUi;
            const uint64_t pumps = encrypting ? encPumps : decPumps;
            const uint64_t at = std::uniform_int_distribution<uint64_t>(1, pumps)(rng);
            stopUi.atPump(at, [&] {
                run->AbortOrError = true;
                run->UserStop = true;
            });
            const Text r =
                encrypting ? EncodeText(*run, stopUi, plain) : DecodeText(*run, stopUi, cipher);
            if (!encrypting && r == plain) {
                continue; // the stop came during the last pumps of the expansion
            }
            EXPECT_TRUE(r.empty() || !encrypting) << at;
            EXPECT_EQ(run->WrongKeyCount, 0);
            EXPECT_FALSE(run->DecryptAbort);
            EXPECT_TRUE(stopUi.messages().empty());
            EXPECT_EQ(run->LongDigitsInForce, LongDigits::Ordinary);
        }
    }
}

// The encrypt core runs its decoy warm-up before the marked-run coding: the
// key code's length plus two pumps after the key bytes' own, none followed by
// a stop test. A stop in any of them is first seen by the marked-run coding,
// after its first pump, and ends the core as a stop.
TEST(CoreWarmUp, ComesBeforeTheMarkedRunCodingAndEndsAStopAsAStop) {
    const Text plain = u"秘密のメッセージです";
    for (const Text& key : {Text(u"ABCDEFG"), CoreKey, Text(38, u'ｶ')}) {
        FakeUi keyUi;
        coreKeyBytes(*coreSession(key), keyUi);
        const uint64_t keyPumps = keyUi.pumpCount();
        const uint64_t warmUp = key.size() + 2;
        for (uint64_t at = keyPumps + 1; at <= keyPumps + warmUp + 1; ++at) {
            auto s = coreSession(key);
            FakeUi ui;
            ui.atPump(at, [&] {
                s->AbortOrError = true;
                s->UserStop = true;
            });
            EXPECT_EQ(EncodeText(*s, ui, plain), u"") << toUtf8(key) << ", stop at " << at;
            EXPECT_EQ(ui.pumpCount(), keyPumps + warmUp + 1) << toUtf8(key) << ", stop at " << at;
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_TRUE(s->AbortOrError);
        }
    }
}

// Each of the encrypt core's two warm-ups is the key code's length plus two
// pumps, and the core adds nothing else to its stages: it pumps as often as
// its stages run one by one plus both warm-ups, and gives what they give. The
// second warm-up ends right before the stop test ahead of the checksum
// number: a stop in its last pump ends the core at that pump.
TEST(CoreWarmUp, BothAreTheKeyCodesLengthPlusTwoRounds) {
    const Text plain = u"秘密のメッセージです";
    for (const Text& key : {Text(u"ABCDEFG"), CoreKey, Text(38, u'ｶ')}) {
        const uint64_t warmUp = key.size() + 2;
        auto staged = coreSession(key);
        FakeUi stagedUi;
        const CoreKeyBytes keyBytes = coreKeyBytes(*staged, stagedUi);
        Text t = plain;
        uint64_t atTheSecond = 0;
        ASSERT_TRUE(encodeStagesToTheSplit(*staged, stagedUi, t));
        ASSERT_TRUE(encodeStagesFromTheSplit(*staged, stagedUi, t, keyBytes,
                                             [&] { atTheSecond = stagedUi.pumpCount(); }));

        auto s = coreSession(key);
        FakeUi ui;
        EXPECT_EQ(EncodeText(*s, ui, plain), t) << toUtf8(key);
        EXPECT_EQ(ui.pumpCount(), stagedUi.pumpCount() + 2 * warmUp) << toUtf8(key);

        const uint64_t lastPump = atTheSecond + 2 * warmUp;
        auto stopped = coreSession(key);
        FakeUi stopUi;
        stopUi.atPump(lastPump, [&] {
            stopped->AbortOrError = true;
            stopped->UserStop = true;
        });
        EXPECT_EQ(EncodeText(*stopped, stopUi, plain), u"") << toUtf8(key);
        EXPECT_EQ(stopUi.pumpCount(), lastPump) << toUtf8(key);
        EXPECT_TRUE(stopUi.messages().empty());
    }
}

// The decrypt core tests the stop flags first after KeyUntransposeRounds: a
// flag already set when it starts still lets that layer run its first round,
// which then ends on it; the core ends as a stop.
TEST(CoreStopTests, TheDecryptCoreFirstTestsAfterKeyUntransposeRounds) {
    auto probe = coreSession();
    FakeUi keyUi;
    const CoreKeyBytes keyBytes = coreKeyBytes(*probe, keyUi);
    const Text cipher = u"0123456789012345678901234567890123456789";
    FakeUi layerUi;
    probe->AbortOrError = true;
    EXPECT_EQ(KeyUntransposeRounds(*probe, layerUi, cipher, numberText(keyBytes.keyLengthByte + 1)),
              u"");
    ASSERT_GT(layerUi.pumpCount(), 0u);

    auto s = coreSession();
    s->AbortOrError = true;
    s->UserStop = true;
    FakeUi ui;
    EXPECT_EQ(DecodeText(*s, ui, cipher), u"");
    EXPECT_EQ(ui.pumpCount(), keyUi.pumpCount() + layerUi.pumpCount());
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->WrongKeyCount, 0);
    EXPECT_FALSE(s->DecryptAbort);
}

} // namespace
} // namespace korimaru::testing

// SetKeyCode as the commands run it: its endings (an empty key, a key too
// short, a failing step, a stop anywhere), its purity (nothing of an earlier
// setup leaks in) and the same values on both roads.

#include "key/SetKeyCode.h"
#include "key/SetKeyCodeRelays.h"
#include "property/KeySetupRun.h"
#include "runtime/RuntimeError.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::KeySetupResult;
using testing::setUpKey;
using testing::startedSession;

const Text kKey = u"鍵コード 2024-Spring!";

std::unique_ptr<Session> session() {
    return startedSession(std::chrono::local_seconds{});
}

// The command's steps before the setup, then the setup with `transpose` as
// its final stage.
void setUpWith(Session& s, FakeUi& ui, const Text& key, KeyTransposeStage transpose) {
    setUpKey(s, ui, key); // the digest, KeyParameter, and one setup
    s.AbortOrError = false;
    RelaySetKeyCodeDec(s, ui, transpose);
}

void expectFailedSetup(const Session& s, const FakeUi& ui) {
    EXPECT_TRUE(s.AbortOrError);
    EXPECT_EQ(s.DerivedKey, u"");
    EXPECT_EQ(ui.status(), u"");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, kKeySetupErrorMessage);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::Ok);
}

TEST(KeySetup, AKeyOfBlanksOnlyEmptiesTheDerivedKeyAndNothingElse) {
    auto s = session();
    FakeUi ui;
    s->KeyCode = u"     ";
    s->DerivedKey = u"123";
    s->NumberByteA = 77;
    s->SetupByteA = 55;
    RelaySetKeyCodeEnc(*s, ui, &KeyTransposeRounds);
    EXPECT_EQ(s->DerivedKey, u"");
    EXPECT_EQ(s->NumberByteA, 77);
    EXPECT_EQ(s->SetupByteA, 55);
    EXPECT_FALSE(s->AbortOrError);
    EXPECT_TRUE(ui.messages().empty());
}

TEST(KeySetup, TheTrimmedKeyNeedsFiveCharacters) {
    // The decrypt command counts blanks before it trims, so a shorter key can
    // come; five trimmed characters are enough, an inner blank or a full-width
    // blank (which is no blank to trim) among them.
    struct Case {
        Text key;
        bool fails;
    };
    for (const Case& c : {Case{u"  abc  ", true}, Case{u"x", true}, Case{u" abcd ", true},
                          Case{u"  ab de  ", false}, Case{u" \u3000鍵 コ\u3000 ", false}}) {
        SCOPED_TRACE(toUtf8(c.key));
        auto s = session();
        FakeUi ui;
        ui.setStatus(u"実行中…");
        s->KeyCode = c.key;
        RelaySetKeyCodeDec(*s, ui, &KeyTransposeRounds);
        if (c.fails) {
            expectFailedSetup(*s, ui);
        } else {
            EXPECT_FALSE(s->AbortOrError);
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_FALSE(s->DerivedKey.empty());
        }
    }
}

Text failingTranspose(Session&, UiPort&, const Text&, const Text&) {
    raise(ErrorKind::Overflow, "injected");
}

Text nonDigitTranspose(Session&, UiPort&, const Text& text, const Text&) {
    return text + u"x";
}

Text shortTranspose(Session&, UiPort&, const Text& text, const Text&) {
    return left(text, kDerivedKeyMinLength - 1);
}

TEST(KeySetup, AFailingStepEndsTheSetupWithItsMessage) {
    for (KeyTransposeStage stage : {&failingTranspose, &nonDigitTranspose, &shortTranspose}) {
        auto s = session();
        FakeUi ui;
        setUpKey(*s, ui, kKey);
        ASSERT_FALSE(s->DerivedKey.empty());
        ui.setStatus(u"実行中…");
        s->AbortOrError = false;
        RelaySetKeyCodeEnc(*s, ui, stage);
        expectFailedSetup(*s, ui);
    }
}

// The window closes during the last rounds, and a step fails after it.
Text closingThenFailingTranspose(Session& s, UiPort&, const Text&, const Text&) {
    s.QuitRequested = true;
    raise(ErrorKind::InvalidArgument, "injected");
}

TEST(KeySetup, NoMessageWhileTheProgramCloses) {
    auto s = session();
    FakeUi ui;
    setUpKey(*s, ui, kKey);
    s->AbortOrError = false;
    RelaySetKeyCodeEnc(*s, ui, &closingThenFailingTranspose);
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_EQ(s->DerivedKey, u"");
    EXPECT_TRUE(ui.messages().empty());
}

// A stop at any pump of the setup ends it quietly: no message, and the
// derived key is either the one from before or empty, never a half-made one.
TEST(KeySetup, AStopAtAnyPumpEndsTheSetupQuietly) {
    FakeUi counting;
    {
        auto s = session();
        setUpKey(*s, counting, kKey);
    }
    const uint64_t pumps = counting.pumpCount();
    ASSERT_GT(pumps, 100u);
    std::mt19937_64 rng(5);
    std::vector<uint64_t> at = {1, 2, pumps - 1, pumps};
    for (int i = 0; i < 60; ++i) {
        at.push_back(std::uniform_int_distribution<uint64_t>(1, pumps)(rng));
    }
    for (const bool quit : {false, true}) {
        for (uint64_t k : at) {
            SCOPED_TRACE(k);
            auto s = session();
            FakeUi ui;
            s->DerivedKey = u"999";
            ui.atPump(k, [&] {
                if (quit) {
                    s->QuitRequested = true;
                } else {
                    s->AbortOrError = true;
                    s->UserStop = true;
                }
            });
            setUpKey(*s, ui, kKey);
            EXPECT_TRUE(ui.messages().empty());
            EXPECT_TRUE(s->DerivedKey == u"999" || s->DerivedKey.empty());
            EXPECT_TRUE(s->stopRequested());
        }
    }
}

TEST(KeySetup, NothingOfAnEarlierSetupLeaksIn) {
    auto clean = session();
    FakeUi ui;
    setUpKey(*clean, ui, kKey);
    const KeySetupResult expected = KeySetupResult::of(*clean);

    auto used = session();
    used->TailField = u"0123456789"; // left by an earlier command
    used->ParamByteA = 200;
    used->ParamByteB = 201;
    used->RoundBias = 250;
    setUpKey(*used, ui, kKey);
    EXPECT_EQ(KeySetupResult::of(*used), expected);
}

TEST(KeySetup, BothRoadsGiveTheSameValues) {
    auto enc = session();
    FakeUi ui;
    setUpKey(*enc, ui, kKey);
    auto dec = session();
    setUpWith(*dec, ui, kKey, &KeyTransposeRounds);
    EXPECT_EQ(KeySetupResult::of(*dec), KeySetupResult::of(*enc));
    EXPECT_FALSE(dec->AbortOrError);
}

TEST(KeySetup, ALeadingOrTrailingBlankChangesOnlyWhatCountsTheUntrimmedKey) {
    // The trimmed key drives the setup; the untrimmed length enters only the
    // key-code transpositions, so the derived key may differ but both set up.
    auto a = session();
    auto b = session();
    FakeUi ui;
    setUpKey(*a, ui, kKey);
    setUpKey(*b, ui, u"  " + kKey + u" ");
    EXPECT_FALSE(b->AbortOrError);
    EXPECT_EQ(b->KeyPiece3, a->KeyPiece3);
    EXPECT_EQ(b->NumberByteA, a->NumberByteA);
    EXPECT_EQ(b->SetupByteA, a->SetupByteA);
}

} // namespace
} // namespace korimaru

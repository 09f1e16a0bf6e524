// The decrypt command on the scripted window: every check with its message and
// count, every ending of the road (first attempt, second attempt, the decrypt
// core's own failures, stops, closing, run-time errors, the expiry header),
// the counters' limits, and texts that are not ciphertexts.

#include "CommandFixture.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandTexts.h"
#include "commands/ExpiryHeader.h"
#include "commands/KeyParameter.h"
#include "commands/Strength.h"
#include "key/KeyDigest.h"
#include "output/generated/MarkerKanji.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/ExpiryHeaderWriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace korimaru::testing {
namespace {

const Text Key = u"正しい鍵コード12";
const Text Plain = u"秘密のメッセージです";
const Text NotACiphertext = u"復号化する文字列ではありません。";
const Text Failed = u"中止、復号化エラー、鍵コード相違のいずれかです。";
const Text WrongResult = u"復号化文字もしくは鍵コードのいずれかが正しくありません。";
const Text WrongResultStatus = u"復号化文字もしくは鍵コードのいずれかが違います。";
const Text Expired = u"日付期限が過ぎています。";

class DecryptCommand : public CommandFixture {
protected:
    const Text cipher = cipherOf(Plain, Key, 3);
    int coreCalls = 0;

    // The decrypt core, counted, with `behaviour` deciding each call by its
    // number (1 = first attempt).
    void coreDoes(std::function<Text(int, Session&, UiPort&, const Text&)> behaviour) {
        stages.decodeText = [this, behaviour](Session& ss, UiPort& u, const Text& t) {
            return behaviour(++coreCalls, ss, u, t);
        };
    }
    static Text realCore(Session& ss, UiPort& u, const Text& t) {
        return CommandStages::standard().decodeText(ss, u, t);
    }
    // The core's key check failing silently, as it does in both attempts.
    static Text silentMismatch(Session& ss, UiPort& u, const Text&) {
        u.setStatus(u"");
        ss.AbortOrError = true;
        return {};
    }
    // The core's own error handling.
    static Text coreError(Session& ss, UiPort& u, const Text&) {
        u.setStatus(u"");
        ss.WrongKeyCount = addByte(ss.WrongKeyCount, 1);
        notify(ss, u, u"デコードエラーまたは鍵コードが違います。", MessageIcon::Warning);
        ss.DecryptAttempt = 0;
        ss.DecryptAbort = true;
        ss.DerivedKey.clear();
        ss.AbortOrError = true;
        return {};
    }
    // One of the core's two further checks: it tells and counts the failure.
    static Text coreCountedCheck(Session& ss, UiPort& u, const Text&) {
        ss.WrongKeyCount = addByte(ss.WrongKeyCount, 1);
        notify(ss, u, u"暗号化データが正しくありません。", MessageIcon::Warning);
        ss.AbortOrError = true;
        return {};
    }

    void expectStopEnding(const Text& lowerBefore) {
        EXPECT_EQ(ui.status(), StopText);
        EXPECT_EQ(ui.boxText(TextBox::Lower), lowerBefore);
        EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
        EXPECT_EQ(s->DecryptCount, 0);
        expectCommandGone();
    }
};

// ---- Success ----

TEST_F(DecryptCommand, ShowsThePlainTextWithoutABox) {
    s->KeyParameter = 77; // whatever the previous command left
    decrypt(cipher, Key);
    EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->DecryptCount, 1);
    EXPECT_EQ(s->WrongKeyCount, 0);
    EXPECT_EQ(s->StrengthLevel, 1); // the list's, not the ciphertext's 3
    EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
    EXPECT_TRUE(s->SavedInput.empty());
    expectCommandGone();
}

TEST_F(DecryptCommand, LocksTheWindowWithoutItsPanels) {
    bool locked = false;
    bool panels = true;
    bool stop = false;
    coreDoes([&](int, Session& ss, UiPort& u, const Text& t) {
        locked = ui.locked();
        panels = ui.panelsLocked();
        stop = ui.stopEnabled();
        return realCore(ss, u, t);
    });
    decrypt(cipher, Key);
    EXPECT_TRUE(locked);
    EXPECT_FALSE(panels);
    EXPECT_TRUE(stop);
}

TEST_F(DecryptCommand, UnpacksOnlyATextWithACarriageReturnOrATab) {
    for (const Text& plain : {Text(u"一行目\r\n二行目"), Text(u"改行のない文字列")}) {
        int unpacked = 0;
        stages.unpackPhrases = [&](Session&, UiPort&, const Text& t) {
            ++unpacked;
            return t;
        };
        OtherRun run;
        run.decrypt(cipherOf(plain, Key), Key, stages);
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), plain);
        EXPECT_EQ(unpacked, plain.find(u'\r') != Text::npos ? 1 : 0);
    }
}

// ---- Checks ----

struct Check {
    const char* name;
    uint8_t wrongKeys;
    uint8_t decryptions;
    Text key;
    Text lower;
    std::vector<Text> messages;
    MessageIcon icon;
    uint8_t wrongKeysAfter;
};
void PrintTo(const Check& c, std::ostream* os) {
    *os << c.name;
}

class DecryptCheck : public DecryptCommand, public ::testing::WithParamInterface<Check> {};

// A plain refusal: nothing locked yet, the boxes as they were, an empty
// status line.
TEST_P(DecryptCheck, RefusesPlainly) {
    const Check& c = GetParam();
    s->WrongKeyCount = c.wrongKeys;
    s->DecryptCount = c.decryptions;
    ui.setBoxText(TextBox::Lower, c.lower);
    ui.setDefaultAnswer(MessageAnswer::No);
    decrypt(cipher, c.key);
    EXPECT_EQ(shown(), c.messages);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().icon, c.icon);
    EXPECT_EQ(s->WrongKeyCount, c.wrongKeysAfter);
    EXPECT_EQ(s->DecryptCount, c.decryptions);
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
    EXPECT_EQ(ui.boxText(TextBox::Lower), c.lower);
    EXPECT_EQ(coreCalls, 0);
    expectCommandGone();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DecryptCheck,
    ::testing::Values(
        Check{"FiveWrongKeys",
              5,
              0,
              Key,
              u"",
              {u"鍵コードを5回以上間違えたので暗号解読防止のため一度終了しないと使用できません。"},
              MessageIcon::Warning,
              5},
        // The wrong key codes are counted before the decryptions.
        Check{"FiveWrongKeysAndTenDecryptions",
              5,
              10,
              Key,
              u"",
              {u"鍵コードを5回以上間違えたので暗号解読防止のため一度終了しないと使用できません。"},
              MessageIcon::Warning,
              5},
        Check{"TenDecryptions",
              0,
              10,
              Key,
              u"",
              {u"解読防止のため復号化は10回以上の場合は起動し直して下さい。"},
              MessageIcon::Information,
              0},
        Check{"BlankKey",
              1,
              0,
              u"      ",
              u"",
              {u"鍵コードが入力されていません。"},
              MessageIcon::Information,
              1},
        Check{"KeyOf4",
              1,
              0,
              u"abcd",
              u"",
              {u"鍵コードまたは復号化する文字が違います。"},
              MessageIcon::Information,
              2},
        Check{"BackspaceInKey",
              0,
              0,
              u"abc\bdefg",
              u"",
              {u"鍵コードに使用出来ない文字が含まれています。"},
              MessageIcon::Information,
              1},
        Check{"TabInKey",
              0,
              0,
              u"abc\tdefg",
              u"",
              {u"鍵コードに使用出来ない文字が含まれています。"},
              MessageIcon::Information,
              1},
        // U+0000, which the key box refuses, is refused before any work and
        // costs no wrong key code in a key code long enough to be one.
        Check{"NulInKey",
              1,
              0,
              Text(u"正しい鍵") + u'\0' + u"コード12",
              u"",
              {Text(NulKeyCodeMessage)},
              MessageIcon::Information,
              1},
        // Too short first: it counts, as any other key code under five characters.
        Check{"FourNulsAreAShortKey",
              0,
              0,
              Text(4, u'\0'),
              u"",
              {u"鍵コードまたは復号化する文字が違います。"},
              MessageIcon::Information,
              1},
        Check{"OverwriteNo",
              0,
              0,
              Key,
              u"前の結果",
              {u"下側のテキストボックスに文字がありますが上書きしますか？"},
              MessageIcon::Question,
              0}),
    [](const auto& test) { return std::string(test.param.name); });

class DecryptInput : public DecryptCommand, public ::testing::WithParamInterface<Text> {};

TEST_P(DecryptInput, IsNotACiphertext) {
    const Text input = GetParam();
    ui.setBoxText(TextBox::Lower, u"前の結果");
    decrypt(input, Key);
    EXPECT_EQ(shown(),
              (std::vector<Text>{u"下側のテキストボックスに文字がありますが上書きしますか？",
                                 NotACiphertext}));
    EXPECT_EQ(ui.status(), u"復号化する文字列ではありません");
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(ui.boxText(TextBox::Upper), input);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(coreCalls, 0);
    expectCommandGone();
}

INSTANTIATE_TEST_SUITE_P(Inputs, DecryptInput,
                         ::testing::Values(u"abcdefghij", u"abcde\tfghijk", u"abcde\bfghijk",
                                           u"abcde\rfghijk", u"abcde\nfghijk", u"abcde fghijk",
                                           u"abcde\u3000fghijk", u"abcde\r\nfghijk"));

TEST_F(DecryptCommand, ElevenCharactersPassTheInputCheck) {
    decrypt(u"abcdefghijk", Key);
    EXPECT_NE(ui.status(), u"復号化する文字列ではありません");
    EXPECT_GT(ui.pumpCount(), 0u);
    EXPECT_EQ(s->WrongKeyCount, 1); // it then fails as for a wrong key
}

TEST_F(DecryptCommand, WhileClosingTheOverwriteQuestionIsNotAsked) {
    s->QuitRequested = true;
    ui.setBoxText(TextBox::Lower, u"前の結果");
    decrypt(cipher, Key);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(DecryptCommand, ClockGuardsPutTheInputBack) {
    ui.setLocalNow(s->StartTime + std::chrono::hours{24});
    decrypt(cipher, Key);
    EXPECT_EQ(shown(),
              std::vector<Text>{u"korimaru_spを起動してから24時間以上経ちます、一度終了して"
                                u"下さい。"});
    EXPECT_EQ(ui.upperBoxHistory().back(), cipher);
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectCommandGone();
}

// ---- The key code, read once ----

// The key code is taken once, when the command starts, and both attempts
// work with that: an edit of the key box while the window breathes (the key
// digest, the final transposition undone, the core) changes nothing.
TEST_F(DecryptCommand, AnEditOfTheKeyBoxDuringTheRunChangesNothing) {
    const std::vector<Text> lower = lowerBoxAfterKeyEdits(
        [this](OtherRun& run) { run.decrypt(cipher, Key, stages); }, u"違う鍵コード12");
    for (std::size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(lower[i], Plain) << "edit " << i;
    }
}

TEST_F(DecryptCommand, TheSecondAttemptUsesTheKeyCodeTheCommandTook) {
    coreDoes([this](int call, Session& ss, UiPort& u, const Text& t) {
        if (call == 1) {
            ui.atPump(ui.pumpCount() + 1, [this] { ui.setKeyCodeText(u"違う鍵コード12"); });
            return silentMismatch(ss, u, t);
        }
        return realCore(ss, u, t);
    });
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 2);
    EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectCommandGone();
}

// ---- The endings after the decrypt core ----

// A wrong key ends in one of the two wrong-key refusals, counted once: the
// core's own error handling (a count or a marker no encryption writes), after
// one run; or its silent key check, tried once more and then refused.
void expectWrongKeyRefused(const std::vector<Text>& shownTexts, int coreCalls, const Session& s) {
    ASSERT_EQ(shownTexts.size(), 1u);
    if (coreCalls == 1) {
        EXPECT_EQ(shownTexts[0], u"デコードエラーまたは鍵コードが違います。");
    } else {
        EXPECT_EQ(coreCalls, 2);
        EXPECT_EQ(shownTexts[0], Failed);
    }
    EXPECT_EQ(s.WrongKeyCount, 1);
}

TEST_F(DecryptCommand, AWrongKeyIsRefusedAndCountedOnce) {
    coreDoes([](int, Session& ss, UiPort& u, const Text& t) { return realCore(ss, u, t); });
    decrypt(cipher, u"違う鍵コード12");
    expectWrongKeyRefused(shown(), coreCalls, *s);
    expectStopEnding(u"");
}

TEST_F(DecryptCommand, OneBlankMoreInTheKeyBoxIsAWrongKey) {
    coreDoes([](int, Session& ss, UiPort& u, const Text& t) { return realCore(ss, u, t); });
    decrypt(cipher, u" " + Key);
    expectWrongKeyRefused(shown(), coreCalls, *s);
}

TEST_F(DecryptCommand, ASecondAttemptThatSucceedsIsShownAndCounted) {
    coreDoes([](int call, Session& ss, UiPort& u, const Text& t) {
        return call == 1 ? silentMismatch(ss, u, t) : realCore(ss, u, t);
    });
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 2);
    EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->DecryptCount, 1);
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectCommandGone();
}

TEST_F(DecryptCommand, TheCoresOwnErrorInTheFirstAttemptEndsWithoutASecond) {
    coreDoes([](int, Session& ss, UiPort& u, const Text& t) { return coreError(ss, u, t); });
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 1);
    EXPECT_EQ(shown(), std::vector<Text>{u"デコードエラーまたは鍵コードが違います。"});
    EXPECT_EQ(s->WrongKeyCount, 1);
    expectStopEnding(u"");
}

TEST_F(DecryptCommand, TheCoresOwnErrorInTheSecondAttemptCountsOnce) {
    coreDoes([](int call, Session& ss, UiPort& u, const Text& t) {
        return call == 1 ? silentMismatch(ss, u, t) : coreError(ss, u, t);
    });
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 2);
    EXPECT_EQ(shown(), (std::vector<Text>{u"デコードエラーまたは鍵コードが違います。", Failed}));
    EXPECT_EQ(s->WrongKeyCount, 1);
    expectStopEnding(u"");
    // Nothing stale reaches the next command.
    stages.decodeText = CommandStages::standard().decodeText;
    decrypt(cipher, Key);
    EXPECT_EQ(ui.status(), u"完了");
}

TEST_F(DecryptCommand, AFailureTheCoreHasToldAndCountedIsNotTriedAgain) {
    coreDoes([](int, Session& ss, UiPort& u, const Text& t) { return coreCountedCheck(ss, u, t); });
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 1);
    EXPECT_EQ(shown(), std::vector<Text>{u"暗号化データが正しくありません。"});
    EXPECT_EQ(s->WrongKeyCount, 1);
    expectStopEnding(u"");
}

TEST_F(DecryptCommand, AResultEqualToTheInputIsAWrongKey) {
    coreDoes([this](int, Session&, UiPort&, const Text&) { return cipher; });
    ui.setBoxText(TextBox::Lower, u"前の結果");
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(), WrongResult);
    EXPECT_EQ(ui.status(), WrongResultStatus);
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
    expectCommandGone();
}

TEST_F(DecryptCommand, AnEmptyResultOfTheSecondAttemptIsRefusedWithoutACount) {
    coreDoes([](int call, Session& ss, UiPort& u, const Text& t) {
        return call == 1 ? silentMismatch(ss, u, t) : Text();
    });
    decrypt(cipher, Key);
    EXPECT_EQ(shown(), std::vector<Text>{WrongResult});
    EXPECT_EQ(ui.status(), WrongResultStatus);
    EXPECT_EQ(s->WrongKeyCount, 0);
    EXPECT_EQ(s->DecryptCount, 0);
    expectCommandGone();
}

// A stop is the user's: no second attempt, no count, no box.
TEST_F(DecryptCommand, AStopDuringEitherAttemptIsNeitherRetriedNorCounted) {
    for (int stopIn : {1, 2}) {
        SCOPED_TRACE(stopIn);
        OtherRun run;
        int calls = 0;
        stages.decodeText = [&](Session& ss, UiPort& u, const Text& t) {
            ++calls;
            if (calls == stopIn) {
                Command5_Click(ss, u);
                return Text();
            }
            return silentMismatch(ss, u, t);
        };
        run.decrypt(cipher, Key, stages);
        EXPECT_EQ(calls, stopIn);
        EXPECT_TRUE(run.ui.messages().empty());
        EXPECT_EQ(run.ui.status(), StopText);
        EXPECT_EQ(run.s->WrongKeyCount, 0);
        EXPECT_EQ(run.s->DecryptCount, 0);
        EXPECT_FALSE(run.s->AbortOrError);
        EXPECT_FALSE(run.s->CommandBusy);
    }
}

// The unpacking does not stop: a stop pressed meanwhile leaves the text shown
// and counted, and the stop button's word in the status line.
TEST_F(DecryptCommand, AStopDuringTheUnpackingLeavesTheStopButtonsWord) {
    const Text lines = u"一行目\r\n二行目です";
    const Text lined = cipherOf(lines, Key);
    uint64_t stopAt = 0;
    stages.unpackPhrases = [&](Session& ss, UiPort& u, const Text& t) {
        stopAt = ui.pumpCount() + 1;
        ui.atPump(stopAt, [&] { Command5_Click(*s, ui); });
        return CommandStages::standard().unpackPhrases(ss, u, t);
    };
    decrypt(lined, Key);
    ASSERT_NE(stopAt, 0U);
    EXPECT_GE(ui.pumpCount(), stopAt); // the stop came inside the unpacking
    EXPECT_EQ(ui.boxText(TextBox::Lower), lines);
    EXPECT_EQ(ui.status(), u"中止されました。");
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->DecryptCount, 1);
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectCommandGone();
}

TEST_F(DecryptCommand, AStopDuringTheKeyDigestTakesTheStopEnding) {
    stages.digestPoolAndKeyFive = [](Session& ss, UiPort& u, const Text& key) {
        CommandStages::standard().digestPoolAndKeyFive(ss, u, key);
        Command5_Click(ss, u);
    };
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 0);
    EXPECT_TRUE(ui.messages().empty());
    expectStopEnding(u"");
}

TEST_F(DecryptCommand, AStopDuringThePassDriverNeverReachesTheCore) {
    stages.decryptPasses = [](Session& ss, UiPort& u, const Text&) {
        Command5_Click(ss, u);
        return Text(); // cut short: the strength letter must not be taken from it
    };
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectStopEnding(u"");
}

// A close confirmed during the first attempt (in the core, or at any pump
// before it) ends the command quietly, with the window back in its idle state
// before it closes.
TEST_F(DecryptCommand, AConfirmedCloseDuringTheFirstAttemptLeavesTheWindowIdle) {
    for (bool inCore : {true, false}) {
        SCOPED_TRACE(inCore ? "in the core" : "at the first pump");
        OtherRun run;
        int calls = 0;
        stages.decodeText = [&calls, inCore](Session& ss, UiPort& u, const Text& t) {
            ++calls;
            if (inCore) {
                ss.QuitRequested = true;
                return Text();
            }
            return realCore(ss, u, t);
        };
        if (!inCore) {
            run.ui.atPump(1, [&run] { run.s->QuitRequested = true; });
        }
        run.decrypt(cipher, Key, stages);
        EXPECT_LE(calls, 1);
        EXPECT_TRUE(run.ui.messages().empty());
        EXPECT_EQ(run.s->WrongKeyCount, 0);
        EXPECT_EQ(run.s->DecryptCount, 0);
        EXPECT_FALSE(run.s->CommandBusy);
        EXPECT_FALSE(run.ui.locked());
        EXPECT_FALSE(run.ui.stopEnabled());
        EXPECT_GE(run.ui.idleCount(), 1);
        EXPECT_TRUE(run.s->KeyCode.empty());
    }
}

// A stop can cut a stage's text short, so that the next stage raises on it:
// in either attempt that is still the user's stop, ended quietly (no error
// box, no wrong key code), never the error handling.
TEST_F(DecryptCommand, AnErrorAfterAUserStopEndsAsAStop) {
    for (int stopIn : {1, 2}) {
        SCOPED_TRACE(stopIn);
        OtherRun run;
        int calls = 0;
        stages.decodeText = [&calls, stopIn](Session& ss, UiPort& u, const Text& t) -> Text {
            if (++calls < stopIn) {
                return silentMismatch(ss, u, t);
            }
            Command5_Click(ss, u);
            raise(ErrorKind::InvalidArgument, "test: a text cut short by the stop");
        };
        run.ui.setBoxText(TextBox::Lower, u"前の結果");
        run.decrypt(cipher, Key, stages);
        EXPECT_EQ(calls, stopIn);
        EXPECT_EQ(run.ui.messages().size(), 1u); // the overwrite question only
        EXPECT_EQ(run.ui.status(), StopText);
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), u"前の結果");
        EXPECT_EQ(run.s->WrongKeyCount, 0);
        EXPECT_EQ(run.s->DecryptCount, 0);
        EXPECT_FALSE(run.s->CommandBusy);
        EXPECT_FALSE(run.s->AbortOrError);
    }
}

// The command holds CommandBusy from its start to its outermost exit: not
// even the core's silent refusal before the second attempt releases it, so
// no other command can start in between.
TEST_F(DecryptCommand, CommandBusyIsHeldThroughBothAttempts) {
    std::vector<bool> busy;
    coreDoes([&](int call, Session& ss, UiPort& u, const Text& t) {
        busy.push_back(ss.CommandBusy);
        if (call == 1) {
            const Text r = silentMismatch(ss, u, t);
            busy.push_back(ss.CommandBusy);
            return r;
        }
        Command1_Click(ss, u, stages); // an encrypt click meanwhile does nothing
        return realCore(ss, u, t);
    });
    decrypt(cipher, Key);
    EXPECT_EQ(busy, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    EXPECT_EQ(s->EncryptCount, 0);
    EXPECT_TRUE(ui.messages().empty());
    expectCommandGone();
}

TEST_F(DecryptCommand, ARunTimeErrorIsHandledAndCountedOnce) {
    stages.decryptPasses = [](Session&, UiPort&, const Text&) -> Text {
        raise(ErrorKind::InvalidArgument, "test");
    };
    ui.setBoxText(TextBox::Lower, u"前の結果");
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(), Failed);
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Warning);
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u""); // emptied by the error handling
    EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
    EXPECT_EQ(ui.status(), StopText);
    EXPECT_TRUE(s->SavedInput.empty());
    expectCommandGone();
}

// A failed invariant (a damaged ciphertext can reach one) or any other
// exception takes the same error path as a run-time error, on either attempt.
TEST_F(DecryptCommand, AFailedCheckOrForeignExceptionTakesTheErrorPath) {
    for (const auto& fault : nonRuntimeFaults()) {
        OtherRun run;
        CommandStages faulty = CommandStages::standard();
        faulty.decryptPasses = [&](Session&, UiPort&, const Text&) { return fault(); };
        run.decrypt(cipher, Key, faulty);
        ASSERT_FALSE(run.ui.messages().empty());
        EXPECT_EQ(run.ui.messages().back().text, Failed);
        EXPECT_EQ(run.s->WrongKeyCount, 1);
        EXPECT_FALSE(run.s->CommandBusy);

        OtherRun second;
        int calls = 0;
        CommandStages retry = CommandStages::standard();
        retry.decodeText = [&](Session& ss, UiPort& u, const Text& t) -> Text {
            if (++calls == 1) {
                return silentMismatch(ss, u, t);
            }
            return fault();
        };
        second.decrypt(cipher, Key, retry);
        EXPECT_EQ(second.ui.messages().back().text,
                  u"中止、エラー、鍵コードの相違のいずれかです。");
        EXPECT_EQ(second.s->WrongKeyCount, 1);
        EXPECT_FALSE(second.s->CommandBusy);
    }
}

TEST_F(DecryptCommand, ARunTimeErrorInTheSecondAttemptIsHandledThereAndCountedOnce) {
    coreDoes([](int call, Session& ss, UiPort& u, const Text& t) -> Text {
        if (call == 1) {
            return silentMismatch(ss, u, t);
        }
        raise(ErrorKind::Overflow, "test");
    });
    decrypt(cipher, Key);
    EXPECT_EQ(shown(), std::vector<Text>{u"中止、エラー、鍵コードの相違のいずれかです。"});
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Warning);
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(ui.status(), StopText);
    expectCommandGone();
}

// A key code of 5 or 6 characters passes the checks and ends as a wrong key,
// or in the error handling where a derivation cannot use one of its
// characters: a checked error, one count.
TEST_F(DecryptCommand, ShortKeyCodesEndWithOneCount) {
    for (const Text& key : {Text(u"abcde"), Text(u"abcdef")}) {
        SCOPED_TRACE(show(key));
        OtherRun run;
        run.decrypt(cipher, key, stages);
        EXPECT_EQ(run.s->WrongKeyCount, 1);
        EXPECT_EQ(run.ui.status(), StopText);
        EXPECT_FALSE(run.ui.messages().empty());
        EXPECT_FALSE(run.s->CommandBusy);
    }
}

// ---- Counters ----

TEST_F(DecryptCommand, FiveWrongKeysStopDecryptionForTheRun) {
    for (int i = 1; i <= 5; ++i) {
        decrypt(cipher, u"違う鍵コード" + numberText(i));
        ASSERT_EQ(s->WrongKeyCount, i);
    }
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(),
              u"鍵コードを5回以上間違えたので暗号解読防止のため一度終了しないと使用できません。");
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
}

TEST_F(DecryptCommand, TheEleventhDecryptionIsRefused) {
    ui.setDefaultAnswer(MessageAnswer::Yes);
    for (int i = 0; i < 10; ++i) {
        decrypt(cipher, Key);
        ASSERT_EQ(ui.status(), u"完了");
    }
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(), u"解読防止のため復号化は10回以上の場合は起動し直して下さい。");
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(s->DecryptCount, 10);
}

// ---- The counted candidate's round count ----

// A count outside what encryption writes is "not a ciphertext of this key":
// never run, never an overflow.
TEST_F(DecryptCommand, ACountedCandidateWithAnImpossibleCountIsAWrongKey) {
    // The ciphertext re-made as a counted candidate of one round: read back
    // to the pass driver's output, then the counted candidate's steps, the
    // counted marker at its place, the separator and a count behind, and the
    // final transposition.
    auto session = startedSession(ui.localNow());
    session->KeyCode = Key;
    digestPool(*session);
    digestKeyFive(*session, Key);
    digestSplit(*session, ui);
    digestOffsetAndSlice(*session, Key);
    session->KeyParameter = keyParameterOf(Key);
    const CommandStages st = CommandStages::standard();
    st.setKeyCodeDec(*session, ui); // the transpositions read the setup's bytes
    const Text passOutput =
        readCiphertext(*session, ui, st, st.keyUntranspose2(*session, ui, cipher), Key);
    const Text body = st.codesToKanji2(
        *session, ui,
        st.codesToKanji1(*session, ui, st.keyTransposeRounds(*session, ui, passOutput, u"1")));
    const int32_t offset = markerOffset(Key, session->KeyOffset);
    auto countedCipher = [&](const Text& count) {
        const Text counted = body + countSeparator(Key, session->Tables.DataText1) + count;
        const Text marked = left(counted, offset) +
                            MarkerKanjiC[static_cast<std::size_t>(offset - 1)] +
                            mid(counted, offset + 1);
        return st.keyTranspose2(*session, ui, marked);
    };

    int rounds = 0;
    stages.keyUntransposeRounds = [&](Session& ss, UiPort& u, const Text& t, const Text& n) {
        ++rounds;
        return CommandStages::standard().keyUntransposeRounds(ss, u, t, n);
    };
    EXPECT_EQ(decryptedElsewhere(countedCipher(u"1"), Key), Plain); // the well-formed one
    for (const Text& count : {Text(), Text(u"0"), Text(u"27"), Text(u"255"), Text(u"256"),
                              Text(u"99999999999"), Text(u"01")}) {
        SCOPED_TRACE(show(count));
        OtherRun run;
        run.decrypt(countedCipher(count), Key, stages);
        EXPECT_EQ(run.s->WrongKeyCount, 1);
        EXPECT_EQ(run.ui.status(), StopText);
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), u"");
    }
    EXPECT_EQ(rounds, 0);
}

// ---- Texts that are not ciphertexts ----

struct Pasted {
    const char* name;
    std::function<Text(const Text& cipher)> make;
};
void PrintTo(const Pasted& c, std::ostream* os) {
    *os << c.name;
}

class DecryptPasted : public DecryptCommand, public ::testing::WithParamInterface<Pasted> {};

// Anything pasted ends in a refusal or the wrong-key road, or shows the right
// plain text: never a crash, a hang, or a wrong text shown as a success.
TEST_P(DecryptPasted, NeverShowsAWrongResult) {
    const Text pasted = GetParam().make(cipher);
    decrypt(pasted, Key);
    if (ui.status() == u"完了") {
        EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    } else {
        EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
        EXPECT_EQ(s->WrongKeyCount, 1);
        EXPECT_EQ(ui.boxText(TextBox::Upper), pasted);
    }
    expectCommandGone();
}

Text randomText(std::size_t n, uint32_t seed, char16_t from, char16_t to) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(from, to);
    Text t;
    for (std::size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(pick(rng));
    }
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DecryptPasted,
    ::testing::Values(
        Pasted{"RandomAscii", [](const Text&) { return randomText(40, 1, u'!', u'~'); }},
        Pasted{"RandomKanji", [](const Text&) { return randomText(30, 2, u'一', u'龠'); }},
        Pasted{"Digits", [](const Text&) { return Text(30, u'7'); }},
        Pasted{"LastCharacterCut", [](const Text& c) { return c.substr(0, c.size() - 1); }},
        Pasted{"FirstCharacterCut", [](const Text& c) { return c.substr(1); }},
        Pasted{"HalfCut", [](const Text& c) { return c.substr(0, c.size() / 2); }},
        Pasted{"Doubled", [](const Text& c) { return c + c; }},
        Pasted{"TenThousandAscii", [](const Text&) { return randomText(10000, 3, u'!', u'~'); }},
        Pasted{"TenThousandKanji", [](const Text&) { return randomText(10000, 4, u'一', u'龠'); }},
        Pasted{"TenThousandSame", [](const Text&) { return Text(10000, u'x'); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DecryptCommand, EveryChangedCharacterIsCaught) {
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        for (char16_t other : {u'x', u'7', u'漢'}) {
            if (cipher[i] == other) {
                continue;
            }
            Text changed = cipher;
            changed[i] = other;
            OtherRun run;
            run.decrypt(changed, Key, stages);
            if (run.ui.status() == u"完了") {
                EXPECT_EQ(run.ui.boxText(TextBox::Lower), Plain) << "position " << i;
            } else {
                EXPECT_EQ(run.s->WrongKeyCount, 1) << "position " << i;
            }
        }
    }
}

// ---- The strength of the next encryption ----

// The list set to `level`, as the user picks it.
void pickStrength(OtherRun& run, int level) {
    run.ui.setStrengthText(Text(StrengthItems.at(static_cast<std::size_t>(level - 1))));
    Combo1_Change(*run.s, run.ui);
}

// The strength `cipher` carries, as a decryption in a run of its own reads it.
int strengthCarried(const Text& cipher, const Text& key) {
    int read = 0;
    CommandStages reading = CommandStages::standard();
    reading.decodeText = [&read](Session& ss, UiPort& u, const Text& t) {
        read = ss.StrengthLevel;
        return CommandStages::standard().decodeText(ss, u, t);
    };
    OtherRun run;
    run.decrypt(cipher, key, reading);
    EXPECT_EQ(run.ui.status(), u"完了");
    return read;
}

// A decryption uses the strength its ciphertext carries, and the next
// encryption the one the list shows when the decryption ends, for every pair
// of the two: the list picked before the decryption, or during it while the
// window still lets the user at the list (another level shown at the start).
TEST_F(DecryptCommand, TheNextEncryptionUsesTheStrengthTheListShows) {
    const Text next = u"次に暗号化する文字列";
    std::vector<Text> ciphers;
    for (int carried = 1; carried <= 4; ++carried) {
        ciphers.push_back(cipherOf(Plain, Key, carried));
        ASSERT_EQ(strengthCarried(ciphers.back(), Key), carried);
    }
    for (const bool during : {false, true}) {
        for (int listed = 1; listed <= 4; ++listed) {
            for (int carried = 1; carried <= 4; ++carried) {
                SCOPED_TRACE(std::string(during ? "picked during" : "picked before") + ", list " +
                             std::to_string(listed) + ", ciphertext " + std::to_string(carried));
                OtherRun run;
                if (during) {
                    pickStrength(run, listed % 4 + 1);
                    run.ui.atPump(1, [&run, listed] {
                        EXPECT_FALSE(run.ui.locked());
                        pickStrength(run, listed);
                    });
                } else {
                    pickStrength(run, listed);
                }
                run.decrypt(ciphers[static_cast<std::size_t>(carried - 1)], Key, stages);
                ASSERT_EQ(run.ui.boxText(TextBox::Lower), Plain);
                EXPECT_EQ(run.s->StrengthLevel, listed);
                run.ui.setBoxText(TextBox::Lower, u"");
                run.encrypt(next, Key, stages);
                ASSERT_EQ(run.ui.status(), u"完了");
                EXPECT_EQ(strengthCarried(run.ui.boxText(TextBox::Lower), Key), listed);
            }
        }
    }
}

// However the decryption ends once the strength letter is read, the list's
// strength is back when it has ended.
TEST_F(DecryptCommand, EveryEndingLeavesTheStrengthOfTheList) {
    using Core = std::function<Text(int, Session&, UiPort&, const Text&)>;
    struct Ending {
        const char* name;
        Core core;
    };
    const std::vector<Ending> endings = {
        {"shown", [](int, Session& ss, UiPort& u, const Text& t) { return realCore(ss, u, t); }},
        {"second attempt",
         [](int call, Session& ss, UiPort& u, const Text& t) {
             return call == 1 ? silentMismatch(ss, u, t) : realCore(ss, u, t);
         }},
        {"wrong key",
         [](int, Session& ss, UiPort& u, const Text& t) { return silentMismatch(ss, u, t); }},
        {"core's own error",
         [](int, Session& ss, UiPort& u, const Text& t) { return coreError(ss, u, t); }},
        {"result equal to the input",
         [](int, Session& ss, UiPort&, const Text&) { return ss.SavedInput; }},
        {"stop",
         [](int, Session& ss, UiPort& u, const Text&) {
             Command5_Click(ss, u);
             return Text();
         }},
        {"close",
         [](int, Session& ss, UiPort&, const Text&) {
             ss.QuitRequested = true;
             return Text();
         }},
        {"run-time error",
         [](int, Session&, UiPort&, const Text&) -> Text { raise(ErrorKind::Overflow, "test"); }},
        {"run-time error in the second attempt",
         [](int call, Session& ss, UiPort& u, const Text& t) -> Text {
             if (call == 1) {
                 return silentMismatch(ss, u, t);
             }
             raise(ErrorKind::Overflow, "test");
         }},
    };
    const Text strength4 = cipherOf(Plain, Key, 4);
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        OtherRun run;
        pickStrength(run, 2);
        int calls = 0;
        int readByCore = 0;
        stages.decodeText = [&](Session& ss, UiPort& u, const Text& t) {
            readByCore = ss.StrengthLevel;
            return e.core(++calls, ss, u, t);
        };
        run.decrypt(strength4, Key, stages);
        EXPECT_EQ(readByCore, 4);
        EXPECT_EQ(run.s->StrengthLevel, 2);
    }
}

// ---- The expiry header ----

class DecryptExpiry : public DecryptCommand {
protected:
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(ui.localNow())};

    // The decrypt core gives `plain` with a header expiring on `expiry`, in
    // the given attempt (after a silent failure in the first, for 2).
    void headerExpiring(std::chrono::sys_days expiry, int attempt = 1) {
        coreDoes(
            [expiry, attempt, writer = stages](int call, Session& ss, UiPort& u, const Text& t) {
                if (call < attempt) {
                    return silentMismatch(ss, u, t);
                }
                return withExpiryHeader(ss, u, writer, Plain, Key,
                                        codedDateFor(std::chrono::year_month_day{expiry}));
            });
    }
};

TEST_F(DecryptExpiry, AHeaderExpiringTodayIsCutOff) {
    headerExpiring(std::chrono::sys_days{today});
    decrypt(cipher, Key);
    EXPECT_EQ(ui.boxText(TextBox::Lower), Plain);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_EQ(s->DecryptCount, 1);
}

TEST_F(DecryptExpiry, AnExpiredHeaderIsRefusedAndCounted) {
    headerExpiring(std::chrono::sys_days{today} - std::chrono::days{1});
    ui.setBoxText(TextBox::Lower, u"前の結果");
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(), Expired);
    EXPECT_EQ(ui.status(), Expired);
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(s->DecryptCount, 0);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(ui.boxText(TextBox::Upper), cipher);
    expectCommandGone();
}

TEST_F(DecryptExpiry, AnExpiredHeaderInTheSecondAttemptIsNotCounted) {
    headerExpiring(std::chrono::sys_days{today} - std::chrono::days{1}, 2);
    decrypt(cipher, Key);
    EXPECT_EQ(shown(), std::vector<Text>{Expired});
    EXPECT_EQ(ui.status(), Expired);
    EXPECT_EQ(s->WrongKeyCount, 0);
    expectCommandGone();
}

// A stop while the coded date is read, in its relays or in its rounds, is the
// user's: the stop ending, never a date misread into an expiry refusal or an
// error.
TEST_F(DecryptExpiry, AStopWhileTheDateIsReadTakesTheStopEnding) {
    headerExpiring(std::chrono::sys_days{today} - std::chrono::days{1});
    const auto merge = stages.mergeTwoStreams;
    for (bool inRounds : {false, true}) {
        SCOPED_TRACE(inRounds ? "in the rounds" : "in the merge");
        OtherRun run;
        stages.mergeTwoStreams = [&run, merge, inRounds](Session& ss, UiPort& u, const Text& t) {
            const Text merged = merge(ss, u, t);
            if (inRounds) {
                // The next pump is the first round's.
                run.ui.atPump(run.ui.pumpCount() + 1, [&ss, &u] { Command5_Click(ss, u); });
            } else {
                Command5_Click(ss, u);
            }
            return merged;
        };
        run.decrypt(cipher, Key, stages);
        EXPECT_TRUE(run.ui.messages().empty());
        EXPECT_EQ(run.s->WrongKeyCount, 0);
        EXPECT_EQ(run.s->DecryptCount, 0);
        EXPECT_EQ(run.ui.status(), StopText);
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), u"");
        EXPECT_EQ(run.ui.boxText(TextBox::Upper), cipher);
        EXPECT_FALSE(run.s->CommandBusy);
        EXPECT_FALSE(run.s->AbortOrError);
    }
}

TEST_F(DecryptExpiry, AnUnreadableHeaderEndsInTheErrorHandling) {
    coreDoes([](int, Session&, UiPort&, const Text&) { return Text(u"a\r\r*12"); });
    decrypt(cipher, Key);
    EXPECT_EQ(shown().back(), Failed);
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(ui.status(), StopText);
}

} // namespace
} // namespace korimaru::testing

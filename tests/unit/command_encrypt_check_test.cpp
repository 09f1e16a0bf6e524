// The encrypt command's check of its own ciphertext (commands/CiphertextCheck.h):
// a ciphertext that the decrypt road does not read back to the plain text is
// never shown; the check leaves the real session and the real window as the
// encryption alone leaves them; a stop or a close during the check ends the
// command as a stop.
//
// Faults are put into the decrypt road through the stage table, which the
// check shares with the command.

#include "CommandFixture.h"
#include "commands/CommandTexts.h"
#include "runtime/RuntimeError.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace korimaru::testing {
namespace {

const Text Plain = u"明日の午後3時に駅前で";
// With a line end, which the decrypt road's phrase unpacking looks for.
const Text PlainWithLineEnd = u"明日の午後3時に\r\n駅前で";
const Text Key = u"check-key 7";
const Text Done = u"暗号化が完了しました。";
const Text EncodeError = u"エンコードエラー。";

// Everything of a session a command can leave behind, by name (the walk memo
// aside, which only caches).
std::map<std::string, std::string> observable(const Session& s) {
    auto text = [](const Text& t) { return toUtf8(t); };
    auto num = [](auto v) { return std::to_string(static_cast<long long>(v)); };
    return {
        {"AbortOrError", num(s.AbortOrError)},
        {"UserStop", num(s.UserStop)},
        {"QuitRequested", num(s.QuitRequested)},
        {"CommandBusy", num(s.CommandBusy)},
        {"ShuttingDown", num(s.ShuttingDown)},
        {"StartTime", num(s.StartTime.time_since_epoch().count())},
        {"ServerPageText", text(s.ServerPageText)},
        {"NoticeText", text(s.NoticeText)},
        {"NoticeLog", text(s.NoticeLog)},
        {"StrengthLevel", num(s.StrengthLevel)},
        {"MenuTarget", num(s.MenuTarget)},
        {"ClipboardText", text(s.ClipboardText)},
        {"SavedInput", text(s.SavedInput)},
        {"EncryptCount", num(s.EncryptCount)},
        {"DecryptCount", num(s.DecryptCount)},
        {"WrongKeyCount", num(s.WrongKeyCount)},
        {"DecryptAttempt", num(s.DecryptAttempt)},
        {"DecryptAbort", num(s.DecryptAbort)},
        {"KeyCode", text(s.KeyCode)},
        {"KeyParameter", num(s.KeyParameter)},
        {"PoolDigits", text(s.PoolDigits)},
        {"KeyFive", text(s.KeyFive.text())},
        {"KeyOffset", num(s.KeyOffset)},
        {"KeySlice", text(s.KeySlice)},
        {"DerivedKey", text(s.DerivedKey)},
        {"NumberByteA", num(s.NumberByteA)},
        {"NumberByteB", num(s.NumberByteB)},
        {"KeyChecksumValue", num(s.KeyChecksumValue)},
        {"KeyPieces", text(s.KeyPiece1 + u"|" + s.KeyPiece2 + u"|" + s.KeyPiece3 + u"|" +
                           s.KeyPiece4 + u"|" + s.KeyPiece5 + u"|" + s.KeyPiece6)},
        {"TailField", text(s.TailField)},
        {"RoundBias", num(s.RoundBias)},
        {"SetupBytes", num(s.SetupByteA * 256 + s.SetupByteB)},
        {"SubstTableStart", num(s.SubstTableStart)},
        {"ParamBytes", num(s.ParamByteA * 256 + s.ParamByteB)},
        {"SubstTableNo", num(s.SubstTableNo)},
        {"CodeTableNo", num(s.CodeTableNo)},
        {"ShuffleExtraRounds", num(s.ShuffleExtraRounds)},
        {"Tables", text(s.Tables.DigitsShort + s.Tables.DigitsLong + s.Tables.DigitsLongAlt +
                        s.Tables.CharListA.Items + s.Tables.CharListD.Items + s.Tables.DataText1) +
                       "#" + num(s.Tables.Generation)},
        {"LongDigitsInForce", num(static_cast<int>(s.LongDigitsInForce))},
    };
}

class EncryptCheck : public CommandFixture {
protected:
    // Counts the decrypt core's runs and the sessions it ran on.
    int coreRuns = 0;
    bool coreRanOnTheRealSession = false;

    // The decrypt road sets the strength from the text's letter, which is the
    // real session's own strength, so a leak of it would not show: the
    // watched core moves the session it runs on to another strength.
    static constexpr uint8_t CoreStrength = 1;

    void watchTheCore() {
        stages.decodeText = [this](Session& ss, UiPort& u, const Text& text) {
            ++coreRuns;
            coreRanOnTheRealSession = coreRanOnTheRealSession || &ss == s.get();
            Text result = CommandStages::standard().decodeText(ss, u, text);
            ss.StrengthLevel = CoreStrength;
            return result;
        };
    }

    void expectRefusedShowingNothing(const Text& plain) {
        EXPECT_TRUE(ui.boxText(TextBox::Lower).empty());
        EXPECT_EQ(shown(), std::vector<Text>{EncodeError});
        EXPECT_EQ(s->EncryptCount, 0);
        EXPECT_EQ(s->WrongKeyCount, 0);
        EXPECT_EQ(s->DecryptCount, 0);
        EXPECT_EQ(ui.boxText(TextBox::Upper), plain);
        expectCommandGone();
    }
};

TEST_F(EncryptCheck, AShownCiphertextHasBeenDecryptedOnAScratchSession) {
    watchTheCore();
    // Counters at which the decrypt command itself would refuse: the check
    // starts from a run of its own.
    s->WrongKeyCount = 5;
    s->DecryptCount = 10;
    s->EncryptCount = 2;
    s->StrengthLevel = 3;
    ui.setBoxText(TextBox::Upper, Plain);
    const auto before = observable(*s);
    const std::size_t upperWrites = ui.upperBoxHistory().size();
    const std::size_t statusWrites = ui.statusHistory().size();

    encrypt(Plain, Key);

    const Text cipher = ui.boxText(TextBox::Lower);
    ASSERT_EQ(ui.status(), u"完了");
    EXPECT_EQ(shown(), std::vector<Text>{Done});
    EXPECT_EQ(coreRuns, 1);
    EXPECT_FALSE(coreRanOnTheRealSession);
    // What the encryption itself changes, and nothing else: the count, and
    // the input it saved to put back.
    auto expected = before;
    expected["EncryptCount"] = "3";
    expected["SavedInput"] = toUtf8(Plain);
    EXPECT_EQ(observable(*s), expected);
    ASSERT_NE(s->StrengthLevel, CoreStrength);
    // The window saw no box, status, text or control state of the check: the
    // status line shows the encrypt command's own statuses only.
    EXPECT_EQ(ui.idleCount(), 1);
    for (std::size_t i = upperWrites; i < ui.upperBoxHistory().size(); ++i) {
        EXPECT_EQ(ui.upperBoxHistory()[i], Plain);
    }
    const std::vector<Text> statuses(ui.statusHistory().begin() +
                                         static_cast<std::ptrdiff_t>(statusWrites),
                                     ui.statusHistory().end());
    // Busy at the start and for the core, cleared with the window's controls,
    // done.
    EXPECT_EQ(statuses,
              (std::vector<Text>{Text(BusyStatus), Text(BusyStatus), Text(), Text(DoneStatus)}));
    EXPECT_EQ(decryptedElsewhere(cipher, Key), Plain);
}

// A fault anywhere on the decrypt road: a wrong text, a run-time error, a
// failed invariant, a failed second attempt.
struct RoadFault {
    const char* name;
    void (*inject)(CommandStages&);
};
void PrintTo(const RoadFault& f, std::ostream* os) {
    *os << f.name;
}

class EncryptCheckFault : public EncryptCheck, public ::testing::WithParamInterface<RoadFault> {};

TEST_P(EncryptCheckFault, RefusesAndShowsNothing) {
    GetParam().inject(stages);
    encrypt(PlainWithLineEnd, Key);
    expectRefusedShowingNothing(PlainWithLineEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EncryptCheckFault,
    ::testing::Values(
        RoadFault{"CoreGivesAnotherText",
                  [](CommandStages& st) {
                      st.decodeText = [](Session& ss, UiPort& u, const Text& text) {
                          return CommandStages::standard().decodeText(ss, u, text) + u"x";
                      };
                  }},
        RoadFault{"CoreRaises",
                  [](CommandStages& st) {
                      st.decodeText = [](Session&, UiPort&, const Text&) -> Text {
                          raise(ErrorKind::Overflow, "test");
                      };
                  }},
        RoadFault{"CoreFailsSilentlyTwice",
                  [](CommandStages& st) {
                      st.decodeText = [](Session& ss, UiPort&, const Text&) {
                          ss.AbortOrError = true;
                          return Text();
                      };
                  }},
        RoadFault{"PassDriverBreaksAnInvariant",
                  [](CommandStages& st) {
                      st.decryptPasses = [](Session&, UiPort&, const Text&) -> Text {
                          KORIMARU_CHECK(false, "test");
                          return {};
                      };
                  }},
        RoadFault{"CompactionUndoneWrongly",
                  [](CommandStages& st) {
                      st.kanjiToCodes2 = [](Session& ss, UiPort& u, const Text& text) {
                          return reversed(CommandStages::standard().kanjiToCodes2(ss, u, text));
                      };
                  }},
        RoadFault{"UnpackingGivesAnotherText",
                  [](CommandStages& st) {
                      st.unpackPhrases = [](Session&, UiPort&, const Text& text) {
                          return text + text;
                      };
                  }},
        RoadFault{"FinalTranspositionNotUndone",
                  [](CommandStages& st) {
                      st.keyUntranspose2 = [](Session&, UiPort&, const Text& text) { return text; };
                  }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EncryptCheck, AStopOrACloseDuringTheCheckEndsAsAStop) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "stop");
        OtherRun run;
        int coreRunsThere = 0;
        CommandStages st = CommandStages::standard();
        // The decrypt road lets the window breathe; the user presses the stop
        // button (or confirms a close) on the real window just then.
        st.decryptPasses = [&run, close](Session& ss, UiPort& u, const Text& text) {
            run.ui.atPump(run.ui.pumpCount() + 1, [&run, close] {
                if (close) {
                    run.s->QuitRequested = true;
                } else {
                    Command5_Click(*run.s, run.ui);
                }
            });
            u.pumpMessages();
            return CommandStages::standard().decryptPasses(ss, u, text);
        };
        st.decodeText = [&coreRunsThere](Session& ss, UiPort& u, const Text& text) {
            ++coreRunsThere;
            return CommandStages::standard().decodeText(ss, u, text);
        };
        run.encrypt(Plain, Key, st);
        EXPECT_EQ(coreRunsThere, 0) << "the check went on after the stop";
        EXPECT_TRUE(run.ui.boxText(TextBox::Lower).empty());
        EXPECT_EQ(run.s->EncryptCount, 0);
        EXPECT_EQ(run.s->WrongKeyCount, 0);
        EXPECT_EQ(run.ui.status(), StopText);
        for (const auto& m : run.ui.messages()) {
            EXPECT_NE(m.text, EncodeError);
        }
    }
}

TEST_F(EncryptCheck, ADayThatEndsDuringTheCommandDoesNotFailTheCheck) {
    // The run started at noon; the encryption ends after midnight. The check
    // decrypts as of the command's start, where the run's day still holds.
    ui.setLocalNow(s->StartTime + std::chrono::hours{11} + std::chrono::minutes{59});
    stages.encryptPasses = [this](Session& ss, UiPort& u, const Text& text) {
        ui.setLocalNow(s->StartTime + std::chrono::hours{12} + std::chrono::minutes{1});
        return CommandStages::standard().encryptPasses(ss, u, text);
    };
    encrypt(Plain, Key);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_FALSE(ui.boxText(TextBox::Lower).empty());
}

} // namespace
} // namespace korimaru::testing

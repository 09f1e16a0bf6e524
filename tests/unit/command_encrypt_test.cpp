// The encrypt command on the scripted window: every refusal with its message,
// the questions, the counter, the stop and quit roads, the error trap, and the
// sound behaviours (line ends made CR LF, the checked text packed, a stop never
// reported as a refusal, nothing of the command left behind).

#include "CommandFixture.h"
#include "commands/CommandTexts.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>
#include <ostream>

namespace korimaru::testing {
namespace {

// Drives the encrypt command from start to end inside each encrypt(plain, key) call and then
// compares the boxes, status line, messages and EncryptCount with what the run should leave. Box
// contents, queued answers and replaced stages therefore have to be set before that call.
// Table-driven suites cover refusals, line ends and stops, while the other tests swap entries of
// the stage table to record what a stage receives or to disturb the run. Session and window are
// shared by repeated calls within a test, and OtherRun gives a run its own pair. Ciphertext is
// judged by decrypting it, not against stored values.
const Text Plain = u"暗号化する文字列";
const Text Key = u"key-code 7";

// The adjacent literals join without any break and the tests compare the result whole, so a change
// to the wording in the command has to be repeated here.
const Text MixedQuestion =
    u"本文に改行が混在しています、復号化時に改行はすべてCrLfとして出力されます"
    u"がよろしいですか？";
const Text LfQuestion =
    u"本文に改行のLf(ラインフィード)単独が含まれています、復号化時に改行はすべて"
    u"CrLfにて出力されますがよろしいですか？";
const Text CrQuestion = u"本文に改行のCr(キャリッジリターン)単独が含まれています、復号化時に改行は"
                        u"すべてCrLfとして出力されますがよろしいですか？";
const Text BackspaceQuestion =
    u"本文に「バックスペース」が含まれています、「スペース」に置き換えますか？";
const Text Done = u"暗号化が完了しました。";

class EncryptCommand : public CommandFixture {
protected:
    // A stage that presses the stop button while it runs.
    void pressStopIn(CommandStages::TextStage& stage) {
        // The capture copies the present stage into inner before the assignment replaces it, so
        // the wrapper calls the former stage and not itself.
        stage = [this, inner = stage](Session& ss, UiPort& u, const Text& t) {
            // The stop is pressed before the inner stage starts, so that stage already runs under
            // a stop and the command must cope with whatever it returns.
            Command5_Click(ss, u);
            return inner(ss, u, t);
        };
    }
};

// ---- Refusals ----

struct Refusal {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    Text plain;
    Text key;
    Text lower;                         // the lower box before the click
    std::vector<MessageAnswer> answers; // to the questions, in order
    // Put into the session before the click and expected unchanged afterwards, because a refused
    // run is not counted.
    uint8_t encryptCount;
    std::vector<Text> messages; // every box shown
    // Compared with the icon of the last box only; earlier questions in the same row are checked
    // by text alone.
    MessageIcon lastIcon;
};
// GoogleTest finds this overload through the parameter's namespace and prints the row's name in
// failures instead of a dump of its bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

// EncryptCommand already brings the test base class, so only the parameter interface is added. A
// separate class is needed because TEST_F and TEST_P may not share one suite name.
class EncryptRefusal : public EncryptCommand, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EncryptRefusal, ShowsItsMessageAndLeavesTheBoxes) {
    const Refusal& r = GetParam();
    s->EncryptCount = r.encryptCount;
    ui.setBoxText(TextBox::Lower, r.lower);
    // The questions are asked inside encrypt, so the answers have to be waiting before the click.
    for (MessageAnswer a : r.answers) {
        ui.queueAnswer(a);
    }
    encrypt(r.plain, r.key);

    // Comparing the whole list also catches an extra box, a missing one or a wrong order.
    EXPECT_EQ(shown(), r.messages);
    // A failed EXPECT does not end the test, so this guard keeps back() away from an empty list.
    if (!ui.messages().empty()) {
        EXPECT_EQ(ui.messages().back().icon, r.lastIcon);
    }
    EXPECT_EQ(s->EncryptCount, r.encryptCount);
    // The typed text must still be there after a refusal, control characters included, as in the
    // rows with a Backspace or a lone CR.
    EXPECT_EQ(ui.boxText(TextBox::Upper), r.plain);
    EXPECT_EQ(ui.boxText(TextBox::Lower), r.lower);
    EXPECT_EQ(ui.status(), u"");
    EXPECT_GE(ui.idleCount(), 1);
    expectCommandGone();
}

const auto Info = MessageIcon::Information;
const auto Warn = MessageIcon::Warning;
const auto Ask = MessageIcon::Question;
using A = MessageAnswer;

// Rows that break two rules at once fix the order of the checks; the others should trip just one.
// Lengths sit next to the limits: 26 characters of text is one too many, and "  abcdef  " is 10
// characters long but 6 once trimmed. The key with U+0000 is built by concatenation, because a
// plain literal would end at that character. The lambda at the end turns each row's name into the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Checks, EncryptRefusal,
    ::testing::Values(
        Refusal{"TextOf26",
                u"abcdefghijklmnopqrstuvwxyz",
                Key,
                u"",
                {},
                0,
                {u"25文字以上は使用できません。"},
                Info},
        Refusal{"TenEncryptionsDone",
                Plain,
                Key,
                u"",
                {},
                10,
                {u"解読防止のため暗号化は10回以上の場合起動し直して下さい。"},
                Info},
        // The counter is checked before the length of the text.
        Refusal{"TenEncryptionsDoneAndTextOf6",
                u"abcdef",
                Key,
                u"",
                {},
                10,
                {u"解読防止のため暗号化は10回以上の場合起動し直して下さい。"},
                Info},
        Refusal{"TextOf6",
                u"abcdef",
                Key,
                u"",
                {},
                0,
                {u"解読防止のため暗号化する文字は7文字以上で可能になっています。"},
                Info},
        Refusal{"OverwriteNo",
                Plain,
                Key,
                u"前の結果",
                {A::No},
                0,
                {u"下側のテキストボックスに文字がありますが上書きしますか？"},
                Ask},
        Refusal{"OverwriteCancel",
                Plain,
                Key,
                u"前の結果",
                {A::Cancel},
                0,
                {u"下側のテキストボックスに文字がありますが上書きしますか？"},
                Ask},
        Refusal{"NoKey", Plain, u"", u"", {}, 0, {u"鍵コードが入力されていません。"}, Info},
        Refusal{
            "BlankKey", Plain, u"       ", u"", {}, 0, {u"鍵コードが入力されていません。"}, Info},
        Refusal{"TrimmedKeyOf6",
                Plain,
                u"  abcdef  ",
                u"",
                {},
                0,
                {u"鍵コードが短すぎます、7文字以上～38文字以下にして下さい。"},
                Info},
        // A key too short that also holds a Tab is told it is too short.
        Refusal{"TrimmedKeyOf6WithATab",
                Plain,
                u" ab\tdef ",
                u"",
                {},
                0,
                {u"鍵コードが短すぎます、7文字以上～38文字以下にして下さい。"},
                Info},
        Refusal{"TabInKey",
                Plain,
                u"abc\tdefg",
                u"",
                {},
                0,
                {u"鍵コードにタブ文字は使用できません。"},
                Info},
        Refusal{"BackspaceInKey",
                Plain,
                u"abc\bdefg",
                u"",
                {},
                0,
                {u"鍵コードにバックスペースは使用できません。"},
                Info},
        // The Tab is checked before the Backspace.
        Refusal{"BackspaceThenTabInKey",
                Plain,
                u"ab\bcd\tefg",
                u"",
                {},
                0,
                {u"鍵コードにタブ文字は使用できません。"},
                Info},
        // The key box refuses U+0000, which the key digest cannot read.
        Refusal{"NulInKey",
                Plain,
                Text(u"abc") + u'\0' + u"defg",
                u"",
                {},
                0,
                {Text(NulKeyCodeMessage)},
                Info},
        Refusal{"NulsOnlyKey", Plain, Text(7, u'\0'), u"", {}, 0, {Text(NulKeyCodeMessage)}, Info},
        Refusal{"CrLfOnly",
                u"\r\n\r\n\r\n\r\n",
                Key,
                u"",
                {},
                0,
                {u"暗号化する文字列が改行(CrLf)のみになっています。"},
                Warn},
        Refusal{"LfOnly",
                u"\n\n\n\n\n\n\n",
                Key,
                u"",
                {},
                0,
                {u"暗号化する文字列が改行(Lf)のみになっています。"},
                Warn},
        Refusal{"CrOnly",
                u"\r\r\r\r\r\r\r",
                Key,
                u"",
                {},
                0,
                {u"暗号化する文字列が改行(Cr)のみになっています。"},
                Warn},
        Refusal{"OneCharacterRepeated",
                u"ーーーーーーー",
                Key,
                u"",
                {},
                0,
                {u"暗号化する文字列が同じ文字の連続になっています。"},
                Warn},
        Refusal{"MixedLineEndsNo", u"ab\r\ncd\ref", Key, u"", {A::No}, 0, {MixedQuestion}, Ask},
        // A lone CR as the very last character is one too.
        Refusal{
            "MixedLineEndsCrLastNo", u"ab\r\ncdef\r", Key, u"", {A::No}, 0, {MixedQuestion}, Ask},
        Refusal{"LoneLfNo", u"abc\ndefg", Key, u"", {A::No}, 0, {LfQuestion}, Ask},
        Refusal{"LoneCrCancel", u"abc\rdefg", Key, u"", {A::Cancel}, 0, {CrQuestion}, Ask},
        Refusal{"LoneLfYesLoneCrNo",
                u"ab\ncd\ref",
                Key,
                u"",
                {A::Yes, A::No},
                0,
                {LfQuestion, CrQuestion},
                Ask},
        Refusal{"BackspaceNo", u"abc\bdefg", Key, u"", {A::No}, 0, {BackspaceQuestion}, Ask},
        Refusal{"TabInText",
                u"abc\tdefg",
                Key,
                u"",
                {},
                0,
                {u"本文中のタブ文字は使用できません。"},
                Info},
        Refusal{"TwoLettersAlternating",
                Plain,
                u"abababab",
                u"",
                {},
                0,
                {u"推測しやすい鍵コードです。"},
                Info},
        Refusal{"BlankAndOneLetter",
                Plain,
                u" aaaaaaa",
                u"",
                {},
                0,
                {u"推測しやすい鍵コードです。"},
                Info}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Success ----

TEST_F(EncryptCommand, SucceedsCountsAndLeavesNothingBehind) {
    encrypt(Plain, Key);
    const Text cipher = ui.boxText(TextBox::Lower);
    EXPECT_FALSE(cipher.empty());
    EXPECT_EQ(ui.status(), u"完了");
    // The exact list proves that no question came before the completion box: the lower box was
    // empty and the text has neither line ends nor a Backspace.
    EXPECT_EQ(shown(), std::vector<Text>{Done});
    EXPECT_EQ(s->EncryptCount, 1);
    EXPECT_EQ(ui.boxText(TextBox::Upper), Plain);
    EXPECT_TRUE(ui.panelsLocked() == false);
    expectCommandGone();
    // Reading the ciphertext back shows it is usable, which the non-empty check above cannot.
    EXPECT_EQ(decryptedElsewhere(cipher, Key), Plain);
    // The same inputs make the same ciphertext.
    EXPECT_EQ(cipherOf(Plain, Key), cipher);
}

// Runs both ends of each accepted range: texts of 7 and 25 characters, and keys of 7 and 38.
TEST_F(EncryptCommand, LengthLimitsAreInclusive) {
    for (const Text& plain : {Text(u"abcdefg"), Text(u"abcdefghijklmnopqrstuvwxy")}) {
        // The middle key has 11 characters but 7 after trimming, and the last has 36 + 2 = 38.
        // Each holds at least three different characters, so the weak-key check does not refuse it
        // before the length limit is tested.
        for (const Text& key : {Text(u"abcabca"), Text(u"  abcdefg  "), Text(36, u'x') + u"yz"}) {
            SCOPED_TRACE(show(plain) + " / " + show(key));
            // A new run for each pair keeps the counter and the lower box of one pair from
            // affecting the next.
            OtherRun run;
            run.encrypt(plain, key, stages);
            EXPECT_EQ(run.ui.status(), u"完了");
            EXPECT_EQ(decryptedElsewhere(run.ui.boxText(TextBox::Lower), key), plain);
        }
    }
}

// The weak-key test reads the key box's whole text: a blank around two
// letters makes three different characters, and the key is accepted.
TEST_F(EncryptCommand, BlanksCountInTheWeakKeyTest) {
    // Trimmed, both keys are "abababa", 7 characters long but with only two different ones. The
    // blank makes the third; the refused " aaaaaaa" in the table above reaches only two even with
    // its blank.
    for (const Text& key : {Text(u" abababa"), Text(u"abababa ")}) {
        SCOPED_TRACE(show(key));
        OtherRun run;
        run.encrypt(Plain, key, stages);
        EXPECT_EQ(run.ui.status(), u"完了");
        EXPECT_EQ(decryptedElsewhere(run.ui.boxText(TextBox::Lower), key), Plain);
    }
}

TEST_F(EncryptCommand, TheEleventhEncryptionIsRefused) {
    for (int i = 0; i < 10; ++i) {
        // Without this, the previous ciphertext would bring up the overwrite question from the
        // second round on.
        ui.setBoxText(TextBox::Lower, u"");
        encrypt(Plain, Key);
        // ASSERT ends the test at the first failed round, since the count of 10 checked below
        // would then mean nothing.
        ASSERT_EQ(ui.status(), u"完了");
    }
    EXPECT_EQ(s->EncryptCount, 10);
    encrypt(Plain, Key);
    // The window collects the boxes of all the runs, so only the last one belongs to the eleventh
    // click.
    EXPECT_EQ(shown().back(), u"解読防止のため暗号化は10回以上の場合起動し直して下さい。");
    EXPECT_EQ(s->EncryptCount, 10);
}

TEST_F(EncryptCommand, OverwritingAfterYesReplacesTheLowerBox) {
    ui.setBoxText(TextBox::Lower, u"前の結果");
    ui.queueAnswer(MessageAnswer::Yes);
    encrypt(Plain, Key);
    EXPECT_EQ(ui.status(), u"完了");
    EXPECT_NE(ui.boxText(TextBox::Lower), u"前の結果");
}

TEST_F(EncryptCommand, ABusyWindowIgnoresTheClick) {
    // Set by hand to stand for a command that is already running.
    s->CommandBusy = true;
    ui.setStatus(u"前の状態");
    encrypt(Plain, Key);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.status(), u"前の状態");
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
    // The ignored click must not clear a flag that it did not set, or the running command would
    // lose its guard.
    EXPECT_TRUE(s->CommandBusy);
}

// The key code is taken once, when the command starts, and every stage
// works with that: an edit of the key box while the window breathes (the
// weak-key scan, the packing, the key digest, the core, the candidate stage)
// changes nothing.
TEST_F(EncryptCommand, AnEditOfTheKeyBoxDuringTheRunChangesNothing) {
    // The helper repeats the run with the key box edited at different moments. Entry 0 is the
    // reference for the other entries.
    const std::vector<Text> lower = lowerBoxAfterKeyEdits(
        [this](OtherRun& run) { run.encrypt(Plain, Key, stages); }, u"another key code 99");
    // If every run had failed, all the entries would be empty and equal, and the loop below would
    // pass without proving anything.
    ASSERT_FALSE(lower[0].empty());
    for (std::size_t i = 1; i < lower.size(); ++i) {
        EXPECT_EQ(lower[i], lower[0]) << "edit " << i;
    }
    // Equal results alone could also come from a wrong key used every time; decrypting with Key
    // shows that the starting key was the one used.
    EXPECT_EQ(decryptedElsewhere(lower[0], Key), Plain);
}

// ---- Line ends and Backspace ----

struct LineEnds {
    const char* name;
    Text plain;
    std::vector<Text> questions;
    Text decrypted;
};
void PrintTo(const LineEnds& c, std::ostream* os) {
    *os << c.name;
}

class EncryptLineEnds : public EncryptCommand, public ::testing::WithParamInterface<LineEnds> {};

// Every lone CR and lone LF comes back as CR LF, as the questions promise.
TEST_P(EncryptLineEnds, AsksThenEncryptsWithCrLf) {
    const LineEnds& c = GetParam();
    // No answer is queued, so the questions get the window's default answer, and each row expects
    // the run to go on after it.
    encrypt(c.plain, Key);
    std::vector<Text> expected = c.questions;
    expected.push_back(Done);
    EXPECT_EQ(shown(), expected);
    // The conversion to CR LF must not show in the upper box, which ends with the line ends as
    // they were typed.
    EXPECT_EQ(ui.boxText(TextBox::Upper), c.plain);
    EXPECT_EQ(decryptedElsewhere(ui.boxText(TextBox::Lower), Key), c.decrypted);
}

// A CR LF pair with a lone CR asks the mixed question, while a pair with a lone LF asks nothing.
// LF followed by CR is not a pair: each counts as a lone character, so two questions come and two
// CR LF result. The last row shows that the limit of 25 applies to the text as typed, 13 letters +
// 12 LFs, and not to the 13 + 24 = 37 characters after conversion.
INSTANTIATE_TEST_SUITE_P(
    Questions, EncryptLineEnds,
    ::testing::Values(
        LineEnds{"CrLfOnly", u"abc\r\ndefg", {}, u"abc\r\ndefg"},
        LineEnds{"CrLfAndLoneCr", u"ab\r\ncd\refg", {MixedQuestion}, u"ab\r\ncd\r\nefg"},
        LineEnds{"CrLfAndLoneLf", u"ab\r\ncd\nefg", {}, u"ab\r\ncd\r\nefg"},
        LineEnds{"LoneLfAndLoneCr", u"ab\ncd\refg", {LfQuestion, CrQuestion}, u"ab\r\ncd\r\nefg"},
        LineEnds{"LfCr", u"abc\n\rdefg", {LfQuestion, CrQuestion}, u"abc\r\n\r\ndefg"},
        // 25 characters that grow to 37 when every line end becomes CR LF.
        LineEnds{"TwelveLoneLfsIn25",
                 u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm",
                 {LfQuestion},
                 u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EncryptCommand, BackspaceYesEncryptsABlankAndPutsTheTextBack) {
    encrypt(u"abc\bdefg", Key);
    EXPECT_EQ(shown(), (std::vector<Text>{BackspaceQuestion, Done}));
    // The box showed the blank while the command ran, then got the text back.
    const auto& history = ui.upperBoxHistory();
    EXPECT_NE(std::find(history.begin(), history.end(), Text(u"abc defg")), history.end());
    EXPECT_EQ(ui.boxText(TextBox::Upper), u"abc\bdefg");
    // The replacement is lasting in the ciphertext: decryption gives the blank, not the Backspace
    // that was typed.
    EXPECT_EQ(decryptedElsewhere(ui.boxText(TextBox::Lower), Key), u"abc defg");
}

// The text packed is the one the checks accepted, whatever the box holds by
// the time the window has breathed.
TEST_F(EncryptCommand, PacksTheCheckedTextNotTheBoxAgain) {
    Text packed;
    // The stage changes the box in the middle of the run and records its own argument, so a
    // command that read the box again would be found out.
    stages.packPhrases = [&](Session&, UiPort& u, const Text& t) {
        u.setBoxText(TextBox::Upper, u"typed meanwhile");
        packed = t;
        return t;
    };
    encrypt(u"ab\rcdefg", Key);
    // The CR is already CR LF here, so the line ends are converted before packing, not after it.
    EXPECT_EQ(packed, u"ab\r\ncdefg");
}

TEST_F(EncryptCommand, WhileClosingNothingIsAskedAndTheStopPathEnds) {
    // Set before the click, so the run starts with the close already requested. The lower box, the
    // lone LF and the Backspace would otherwise each raise a question.
    s->QuitRequested = true;
    ui.setBoxText(TextBox::Lower, u"前の結果");
    encrypt(u"ab\ncd\bef", Key);
    EXPECT_TRUE(ui.messages().empty());
    // The Backspace is not replaced while closing.
    for (const Text& t : ui.upperBoxHistory()) {
        // A replaced Backspace would have shown as "ab\ncd ef" in the box history, so the search
        // for "cd ef" would find it.
        EXPECT_EQ(t.find(u"cd ef"), Text::npos);
    }
    EXPECT_EQ(ui.status(), StopText);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(s->EncryptCount, 0);
}

// ---- Packing, strength letter ----

TEST_F(EncryptCommand, AShortPackedTextWithATokenGoesUnpacked) {
    // The unpacked text is used only when the packed one is both short and holds a CR or Tab. With
    // 5 characters and such a token, Plain goes to encodeText; "abcd" has no token, and
    // "abcdefghi\rk" with its 11 characters is long enough, so both go on as packed.
    struct Case {
        Text packed;
        bool unpacked;
    };
    for (const Case& c : {Case{u"ab\rcd", true}, Case{u"ab\tcd", true}, Case{u"abcd", false},
                          Case{u"abcdefghi\rk", false}}) {
        // Both lambdas refer to variables of this loop round, so they are assigned anew each time
        // before the run uses them.
        Text encoded;
        stages.packPhrases = [&](Session&, UiPort&, const Text&) { return c.packed; };
        // Records what the command chose to encode and returns a fixed run of digits so that the
        // later stages have input; their result is not checked.
        stages.encodeText = [&](Session&, UiPort&, const Text& t) {
            encoded = t;
            return Text(40, u'7');
        };
        OtherRun run;
        run.encrypt(Plain, Key, stages);
        EXPECT_EQ(encoded, c.unpacked ? Plain : c.packed) << show(c.packed);
    }
}

TEST_F(EncryptCommand, PutsTheStrengthLetterInFront) {
    // Strength 0 is treated as 1: it gives the same letter, and the session holds 1 afterwards.
    const std::pair<uint8_t, char16_t> cases[] = {
        {0, u'I'}, {1, u'I'}, {2, u'k'}, {3, u'Z'}, {4, u'q'}};
    for (const auto& [strength, letter] : cases) {
        Text passInput;
        // The letter is read from the input of the passes, so it has to be in front before they
        // run.
        stages.encryptPasses = [&](Session&, UiPort&, const Text& t) {
            passInput = t;
            return t;
        };
        // The rounds share one session and window, so the strength, the count and the lower box
        // are set again for each.
        s->StrengthLevel = strength;
        s->EncryptCount = 0;
        ui.setBoxText(TextBox::Lower, u"");
        encrypt(Plain, Key);
        // Calling front() on an empty string is undefined, so the test ends here if the stage was
        // never reached.
        ASSERT_FALSE(passInput.empty());
        // The cast makes the failure message show a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(passInput.front(), letter) << int(strength);
        EXPECT_EQ(s->StrengthLevel, strength == 0 ? 1 : strength);
    }
}

TEST_F(EncryptCommand, TooRepetitiveTextIsRefused) {
    // The stage gives its verdict through the flag parameter, and 1 makes the command refuse even
    // this ordinary text.
    stages.checkRepeatedChars = [](Session&, UiPort&, const Text&, uint8_t& flag) { flag = 1; };
    encrypt(Plain, Key);
    EXPECT_EQ(shown(), std::vector<Text>{u"繰り返し文字が多い、または総文字数に対して同じ文字が多い"
                                         u"ので解読防止のため暗号化できません。"});
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(s->EncryptCount, 0);
    expectCommandGone();
}

// ---- Stop, quit, errors ----

struct StopPoint {
    const char* name;
    // A pointer to member names a stage without tying the row to one table; the test applies it to
    // its own stages. Only stages of type TextStage fit, so the key digest and the count search,
    // which have other signatures, get tests of their own below.
    CommandStages::TextStage CommandStages::*stage;
};
void PrintTo(const StopPoint& c, std::ostream* os) {
    *os << c.name;
}

class EncryptStop : public EncryptCommand, public ::testing::WithParamInterface<StopPoint> {};

// A stop is told in the status line only: no box, no count, the lower box
// unchanged.
TEST_P(EncryptStop, EndsOnTheStopPath) {
    pressStopIn(stages.*(GetParam().stage));
    ui.setBoxText(TextBox::Lower, u"前の結果");
    // The lower box is filled, so the overwrite question must be answered Yes for the run to reach
    // the stage that presses stop.
    ui.setDefaultAnswer(MessageAnswer::Yes);
    encrypt(Plain, Key);
    std::vector<Text> expected = {u"下側のテキストボックスに文字がありますが上書きしますか？"};
    // The overwrite question is the only box allowed: neither the completion message nor an error
    // may follow the stop.
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(ui.status(), StopText);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(ui.boxText(TextBox::Upper), Plain);
    EXPECT_EQ(s->EncryptCount, 0);
    expectCommandGone();
}

INSTANTIATE_TEST_SUITE_P(Stages, EncryptStop,
                         ::testing::Values(StopPoint{"Packing", &CommandStages::packPhrases},
                                           StopPoint{"Core", &CommandStages::encodeText},
                                           StopPoint{"PassDriver", &CommandStages::encryptPasses},
                                           StopPoint{"Compaction", &CommandStages::codesToKanji2},
                                           StopPoint{"FinalTransposition",
                                                     &CommandStages::keyTranspose2}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(EncryptCommand, AStopDuringTheKeyDigestTakesTheStopPath) {
    // The replacement computes nothing, so the command has to notice the stop instead of going on
    // with a key that was not digested.
    stages.digestSplit = [](Session& ss, UiPort& u) { Command5_Click(ss, u); };
    encrypt(Plain, Key);
    EXPECT_EQ(ui.status(), StopText);
    // The empty() test comes first so that back() is not called on an empty list.
    EXPECT_TRUE(ui.messages().empty() || ui.messages().back().text != Done);
    EXPECT_EQ(s->EncryptCount, 0);
}

TEST_F(EncryptCommand, AStopDuringTheCountSearchTakesTheStopPath) {
    // An empty text is no usable result here, so the command has to end on the stop and not try to
    // work with it.
    stages.keyTransposeRounds = [](Session& ss, UiPort& u, const Text&, const Text&) {
        Command5_Click(ss, u);
        return Text(); // as the rounds return on a stop
    };
    encrypt(Plain, Key);
    EXPECT_EQ(ui.status(), StopText);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
    EXPECT_EQ(s->EncryptCount, 0);
}

// A stop can cut a stage's text short, so that the next stage raises on it:
// that is still the user's stop, ended quietly, never an error box.
TEST_F(EncryptCommand, AnErrorAfterAUserStopEndsAsAStop) {
    // The return type is written out because the body only throws; it would otherwise be deduced
    // as void and not fit the stage type.
    stages.encryptPasses = [](Session& ss, UiPort& u, const Text&) -> Text {
        Command5_Click(ss, u);
        raise(ErrorKind::InvalidArgument, "test: a text cut short by the stop");
    };
    ui.setBoxText(TextBox::Lower, u"前の結果");
    encrypt(Plain, Key);
    // The same kind of throw without a stop brings the error box in ARunTimeErrorIsTrapped; here
    // the list must end with the overwrite question.
    EXPECT_EQ(shown(), std::vector<Text>{Text(OverwriteQuestion)});
    EXPECT_EQ(ui.status(), StopText);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"前の結果");
    EXPECT_EQ(s->EncryptCount, 0);
    expectCommandGone();
}

TEST_F(EncryptCommand, AConfirmedCloseDuringThePassDriverEndsInTheQuitAction) {
    stages.encryptPasses = [](Session& ss, UiPort&, const Text& t) {
        // The close is requested in the middle of the run, so this ends in the quit action, while
        // a close requested before the click ends with the stop text.
        ss.QuitRequested = true;
        return t;
    };
    encrypt(Plain, Key);
    EXPECT_TRUE(ui.mainWindowClosed());
    EXPECT_TRUE(s->ShuttingDown);
    EXPECT_TRUE(s->CommandBusy); // no further command may start while closing
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(s->EncryptCount, 0);
    // The digits held in the session must be emptied on the quit road too, not only when the
    // command ends normally.
    EXPECT_TRUE(s->PoolDigits.empty());
}

TEST_F(EncryptCommand, ARunTimeErrorIsTrapped) {
    stages.encryptPasses = [](Session&, UiPort&, const Text&) -> Text {
        raise(ErrorKind::Overflow, "test");
    };
    ui.setBoxText(TextBox::Lower, u"");
    // The Backspace matters: the box shows a blank by the time the stage throws, so the check of
    // the upper box below proves that the error road puts the typed text back.
    encrypt(u"ab\bcdefg", Key);
    // The Backspace question is shown first, so the error is looked for in the last box; ASSERT
    // keeps back() off an empty list.
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, u"暗号化コマンド実行中にエラーしました。");
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Warning);
    EXPECT_EQ(ui.boxText(TextBox::Upper), u"ab\bcdefg");
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
    EXPECT_EQ(ui.status(), u"");
    EXPECT_EQ(s->EncryptCount, 0);
    expectCommandGone();
}

// A failed invariant, or any other exception, is an internal error: the
// command refuses with its own message, shows nothing and leaves the window idle.
TEST_F(EncryptCommand, AFailedCheckOrForeignExceptionIsAnInternalError) {
    for (const auto& fault : nonRuntimeFaults()) {
        OtherRun run;
        // Starts from the standard stages, so the faulty pass driver is the only difference from a
        // normal run.
        CommandStages faulty = CommandStages::standard();
        faulty.encryptPasses = [&](Session&, UiPort&, const Text&) { return fault(); };
        run.encrypt(Plain, Key, faulty);
        ASSERT_FALSE(run.ui.messages().empty());
        // This text differs from the one for a trapped RuntimeError, which tells the two kinds of
        // failure apart.
        EXPECT_EQ(run.ui.messages().back().text, u"エンコードエラー。");
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), u"");
        EXPECT_EQ(run.s->EncryptCount, 0);
        // These checks are written out because the state to inspect belongs to this separate run,
        // not to the test's own session and window.
        EXPECT_FALSE(run.s->CommandBusy);
        EXPECT_FALSE(run.ui.locked());
    }
}

// A ciphertext that could not be read back is never shown.
TEST_F(EncryptCommand, APassOutputTooShortForTheMarkerIsAnError) {
    // One character comes back where the next step needs room for its marker, so the command must
    // fail here instead of showing a result.
    stages.encryptPasses = [](Session&, UiPort&, const Text&) { return Text(u"I"); };
    encrypt(Plain, Key);
    EXPECT_EQ(shown().back(), u"暗号化コマンド実行中にエラーしました。");
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
    EXPECT_EQ(s->EncryptCount, 0);
}

TEST_F(EncryptCommand, TheWindowIsLockedWithItsPanelsWhileTheCoreRuns) {
    // The states are copied while the stage runs, because the lock is gone again once encrypt
    // returns. Starting from false makes the test fail if the stage is never called.
    bool locked = false;
    bool panels = false;
    bool stop = false;
    stages.encodeText = [&](Session& ss, UiPort& u, const Text& t) {
        locked = ui.locked();
        panels = ui.panelsLocked();
        stop = ui.stopEnabled();
        // Handing on to the standard stage lets the run finish normally, so the final check sees
        // the lock released after a full run.
        return CommandStages::standard().encodeText(ss, u, t);
    };
    encrypt(Plain, Key);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(panels);
    EXPECT_TRUE(stop);
    EXPECT_FALSE(ui.locked());
}

} // namespace
} // namespace korimaru::testing

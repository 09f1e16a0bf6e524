// The longest ciphertext: what the encrypt command can write stays far below
// the decrypt command's MaxCipherLength, and a longer paste is refused before
// any work, as a text that is not a ciphertext.

#include "../../tools/worstkey/WorstKeys.h"
#include "CommandFixture.h"

#include <random>

namespace korimaru::testing {
namespace {

const Text TooLong = u"復号化する文字列が長すぎます。";

// Plain texts of the longest kinds the encrypt command takes: 25 characters
// with no runs, of the highest codes, and texts of lone line feeds (each
// becomes CR LF before packing), with random mixes of every class.
std::vector<Text> longestPlainTexts() {
    std::vector<Text> plains = {
        u"鬱蠢驫麤齉纛龘鸞籲饕鬱蠢驫麤齉纛龘鸞籲饕鬱蠢驫麤齉",
        u"鬱" + Text(24, u'\n'),
        u"鬱" + Text(24, u'\r'),
    };
    Text alternating;
    for (int i = 0; i < 25; ++i) {
        alternating += i % 2 == 1 ? u'\n' : u"鬱蠢驫麤齉"[i % 5];
    }
    plains.push_back(alternating);
    const Text pool = u"鬱蠢驫麤齉纛龘鸞籲饕ｱｲｳｴｵabcXYZ０１２ＡＢ\n\r。、ー漢字";
    std::mt19937 rng(92000);
    for (int i = 0; i < 12; ++i) {
        Text t;
        for (int k = 0; k < 25; ++k) {
            t += pool[rng() % pool.size()];
        }
        plains.push_back(t);
    }
    return plains;
}

TEST(CipherLength, TheLongestCiphertextStaysUnderAQuarterOfTheLimit) {
    size_t longest = 0;
    for (int strength = 1; strength <= 4; ++strength) {
        for (const Text& key :
             {Text(worstkey::kWorstEncryptKey), Text(worstkey::kSevenCharacterKey)}) {
            for (const Text& plain : longestPlainTexts()) {
                OtherRun run;
                run.s->StrengthLevel = static_cast<uint8_t>(strength);
                run.encrypt(plain, key, CommandStages::standard());
                ASSERT_EQ(run.ui.status(), u"完了") << show(plain);
                longest = std::max(longest, run.ui.boxText(TextBox::Lower).size());
            }
        }
    }
    ::testing::Test::RecordProperty("longest", static_cast<int>(longest));
    // A change of the road that lengthens ciphertexts past this must choose
    // the limit again (with room for the 16 characters of an expiry header).
    EXPECT_LE(longest * 4, static_cast<size_t>(MaxCipherLength)) << longest;
}

class LongPaste : public CommandFixture {};

TEST_F(LongPaste, IsRefusedBeforeAnyWorkAndCountsOneWrongKey) {
    const Text key = u"長い貼り付けの鍵コード";
    const Text cipher = cipherOf(u"長い貼り付けの試験です。", key, 4);
    ASSERT_FALSE(cipher.empty());
    struct Case {
        const char* what;
        int32_t length;
        bool refused;
        bool lineEnds = false;
    };
    const Case cases[] = {
        {"one character over the limit", MaxCipherLength + 1, true},
        {"a whole file", 92000, true},
        {"a whole file of lines: told it is too long", 92000, true, true},
        {"at the limit: the road runs", MaxCipherLength, false},
    };
    for (const Case& c : cases) {
        int roadRuns = 0;
        CommandStages counted = CommandStages::standard();
        counted.keyUntranspose2 = [&roadRuns](Session& ss, UiPort& u, const Text& t) {
            ++roadRuns;
            return CommandStages::standard().keyUntranspose2(ss, u, t);
        };
        Text paste;
        while (len(paste) < c.length) {
            paste += cipher + (c.lineEnds ? u"\r\n" : u"");
        }
        paste.resize(static_cast<size_t>(c.length));
        OtherRun run;
        run.ui.setBoxText(TextBox::Lower, u"前の結果");
        run.decrypt(paste, key, counted);
        EXPECT_EQ(run.s->WrongKeyCount, 1) << c.what;
        EXPECT_EQ(run.ui.boxText(TextBox::Upper), paste) << c.what;
        EXPECT_EQ(run.ui.boxText(TextBox::Lower), u"前の結果") << c.what;
        ASSERT_FALSE(run.ui.messages().empty()) << c.what;
        if (c.refused) {
            EXPECT_EQ(roadRuns, 0) << c.what;
            EXPECT_EQ(run.ui.messages().back().text, TooLong) << c.what;
            EXPECT_EQ(run.ui.messages().back().icon, MessageIcon::Information) << c.what;
            EXPECT_EQ(run.ui.status(), u"復号化する文字列が長すぎます") << c.what;
        } else {
            EXPECT_GT(roadRuns, 0) << c.what;
            EXPECT_NE(run.ui.messages().back().text, TooLong) << c.what;
        }
        EXPECT_FALSE(run.s->CommandBusy) << c.what;
        EXPECT_TRUE(run.s->KeyCode.empty()) << c.what;
    }
}

} // namespace
} // namespace korimaru::testing

// Phrase packing and unpacking: the twelve pack stages and the twelve unpack
// stages against the dictionary's token rule, the cases the order of work
// decides (longest first, overlaps, a phrase that takes an earlier token's
// character), the window's breathing points, the round trip of every text the
// encrypt command lets through, and the encrypt command's short-text rule with
// the real stages.

#include "CommandFixture.h"
#include "phrases/PhrasePacking.h"
#include "phrases/PhraseStages.h"
#include "phrases/PhraseTokens.h"
#include "phrases/PhraseUnpacking.h"
#include "phrases/generated/PhraseTokenList.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>
#include <random>

using namespace korimaru;
using korimaru::testing::CommandFixture;
using korimaru::testing::FakeUi;

namespace {

Text token(int32_t n) {
    return {phraseSeparatorOf(n), phraseTokenCharOf(n)};
}

Text phrase(int32_t n) {
    return Text(phraseOf(n));
}

class PhraseStages : public ::testing::Test {
protected:
    Session s;
    FakeUi ui;

    Text pack(const Text& text) {
        Text t = text;
        for (PackStage stage : PackPhrasesStages) {
            t = stage(s, ui, t);
        }
        return t;
    }
    Text unpack(const Text& text) {
        Text t = text;
        for (UnpackStage stage : UnpackPhrasesStages) {
            t = stage(s, ui, t);
        }
        return t;
    }
    // Restoring in the wrong order: every entry from 1 upwards.
    static Text unpackAscending(const Text& text) {
        Text t = text;
        for (int32_t n = 1; n <= PhraseEntryCount; ++n) {
            t = replaceAll(t, token(n), phraseOf(n));
        }
        return t;
    }
};

// A literal reading of packing: every entry in turn, replace all.
Text packLiterally(const Text& text) {
    Text t = text;
    for (int32_t n = 1; n <= PhraseEntryCount; ++n) {
        t = replaceAll(t, phraseOf(n), token(n));
    }
    return t;
}

TEST_F(PhraseStages, TokenRuleAtTheSeparatorSwitch) {
    struct Case {
        int32_t entry;
        Text packed;
    };
    const Case cases[] = {
        {1, Text{u'\t', PhraseTokenList[0]}},
        {7240, Text{u'\t', PhraseTokenList[7239]}},
        {7241, Text{u'\r', PhraseTokenList[0]}},
        {8961, Text{u'\r', PhraseTokenList[1720]}},
    };
    for (const Case& c : cases) {
        // The phrase alone packs to its token only if no earlier entry takes
        // part of it, which the dictionary's order guarantees.
        EXPECT_EQ(pack(phrase(c.entry)), c.packed) << c.entry;
        EXPECT_EQ(unpack(c.packed), phrase(c.entry)) << c.entry;
    }
}

TEST_F(PhraseStages, EmptyAndPhraselessTextsPassUnchanged) {
    for (const Text& t :
         {Text(), Text(u"ＡＢＣＤＥＦＧ"), Text(u"ＡＢ\r\nＣＤ"), Text(u"\r\n\r\n")}) {
        EXPECT_EQ(pack(t), t);
        EXPECT_EQ(unpack(t), t);
    }
}

TEST_F(PhraseStages, PacksEveryOccurrenceAndOnlyExactOnes) {
    const Text p = phrase(1);
    EXPECT_EQ(pack(p + u"ＸＹ" + p), token(1) + u"ＸＹ" + token(1));
    // A phrase cut at either end is not packed, when its pieces hold no phrase.
    bool cut = false;
    for (int32_t n = 1; n <= PhraseEntryCount && !cut; ++n) {
        const Text q = phrase(n);
        const Text head = q.substr(0, q.size() - 1);
        const Text tail = q.substr(1);
        if (pack(head) == head && pack(tail) == tail) {
            EXPECT_EQ(pack(tail + u"Ｘ" + head), tail + u"Ｘ" + head) << toUtf8(q);
            cut = true;
        }
    }
    EXPECT_TRUE(cut);
    // The one word that stands in two capitalisations gets two tokens; a third
    // capitalisation gets none.
    int32_t lower = 0, capital = 0;
    for (int32_t n = 1; n <= PhraseEntryCount; ++n) {
        if (phraseOf(n) == u"password") {
            lower = n;
        }
        if (phraseOf(n) == u"Password") {
            capital = n;
        }
    }
    ASSERT_TRUE(lower > 0 && capital > 0);
    EXPECT_EQ(pack(u"password"), token(lower));
    EXPECT_EQ(pack(u"Password"), token(capital));
    EXPECT_EQ(pack(u"PASSWORD"), u"PASSWORD");
}

TEST_F(PhraseStages, TheLongerPhraseWinsOverAPhraseInsideIt) {
    // Find a phrase that holds a later phrase: the longer one packs whole.
    for (int32_t n = 1; n <= PhraseEntryCount; ++n) {
        const TextView longer = phraseOf(n);
        for (int32_t m = n + 1; m <= PhraseEntryCount; ++m) {
            if (phraseOf(m).size() < longer.size() && longer.find(phraseOf(m)) != 0 &&
                longer.find(phraseOf(m)) != TextView::npos && pack(Text(longer)) == token(n)) {
                EXPECT_EQ(pack(phrase(m)), token(m));
                return;
            }
        }
    }
    FAIL() << "no phrase holds a later phrase";
}

// For a phrase whose last character equals its first, two copies sharing that
// character pack to the token and the second copy's remaining characters.
TEST_F(PhraseStages, OfTwoOverlappingOccurrencesTheLeftOneIsPacked) {
    for (int32_t n = 1; n <= PhraseEntryCount; ++n) {
        const Text p = phrase(n);
        if (p.size() < 4 || p.front() != p.back()) {
            continue;
        }
        const Text overlapped = p + p.substr(1);
        if (pack(p.substr(1)) != p.substr(1)) {
            continue; // a later entry would pack the rest
        }
        EXPECT_EQ(pack(overlapped), token(n) + p.substr(1)) << toUtf8(p);
        EXPECT_EQ(unpack(pack(overlapped)), overlapped);
        return;
    }
    FAIL() << "no bordered phrase";
}

// A later phrase that begins with the character of an earlier token takes it:
// the earlier separator stays behind. Restoring in descending order gives the
// text back; restoring in ascending order leaves the earlier token.
TEST_F(PhraseStages, AChainedTokenRestoresOnlyInDescendingOrder) {
    int checked = 0;
    for (int32_t m = 2; m <= PhraseEntryCount && checked < 3; ++m) {
        const char16_t first = phraseOf(m).front();
        for (int32_t n = 1; n < m; ++n) {
            if (phraseTokenCharOf(n) != first || phraseSeparatorOf(n) != u'\t') {
                continue;
            }
            const Text plain = phrase(n) + phrase(m).substr(1);
            const Text expected = Text(1, phraseSeparatorOf(n)) + token(m);
            if (pack(plain) != expected) {
                continue; // another entry finds a phrase in this text
            }
            EXPECT_EQ(packLiterally(plain), expected);
            EXPECT_EQ(unpack(expected), plain);
            EXPECT_EQ(unpackAscending(expected), token(n) + phrase(m).substr(1));
            ++checked;
            break;
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(PhraseStages, ThreePhraseCharactersRepeatedPackToEightTokensAndARest) {
    for (int32_t n = 7030; n <= PhraseEntryCount; ++n) {
        const Text p = phrase(n);
        Text text;
        for (int i = 0; i < 8; ++i) {
            text += p;
        }
        text += p.front();
        Text expected;
        for (int i = 0; i < 8; ++i) {
            expected += token(n);
        }
        expected += p.front();
        if (pack(text) == expected) {
            EXPECT_EQ(len(expected), 17);
            EXPECT_EQ(unpack(expected), text);
            return;
        }
    }
    FAIL() << "every three-character phrase meets a longer one across two copies";
}

TEST_F(PhraseStages, CrLfLineEndsPassButALoneCrBeforeATokenCharacterDoesNot) {
    const Text text = phrase(1) + u"\r\n" + phrase(8961) + u"\r\n";
    const Text packed = pack(text);
    EXPECT_EQ(packed, token(1) + u"\r\n" + token(8961) + u"\r\n");
    EXPECT_EQ(unpack(packed), text);
    // Why the encrypt command makes every lone CR a CR LF: a CR followed by one
    // of the first 1,721 token characters reads back as a CR token.
    const Text loneCr = Text(u"ＡＢ\r") + PhraseTokenList[0];
    EXPECT_EQ(unpack(loneCr), Text(u"ＡＢ") + phrase(7241));
}

// The entries before which each stage lets the window breathe: before its
// first entry and then every 42 entries, never after its last; unpack stage 1,
// one entry longer, breathes before 1 and then 44, 86, ..., 716.
std::vector<int32_t> everyFortyTwo(int32_t from, int32_t last) {
    std::vector<int32_t> points = {1};
    for (int32_t k = from; k <= last; k += 42) {
        points.push_back(k);
    }
    return points;
}

TEST(PhraseStagePumps, EachStageBreathesBeforeItsFixedEntries) {
    for (int stage = 1; stage <= 12; ++stage) {
        std::vector<int32_t> pack;
        for (int32_t k = 1; k <= packSlice(stage).count; ++k) {
            if (packPumpsBefore(k)) {
                pack.push_back(k);
            }
        }
        EXPECT_EQ(pack, everyFortyTwo(43, packSlice(stage).count)) << "pack stage " << stage;
        std::vector<int32_t> unpack;
        for (int32_t k = 1; k <= unpackSlice(stage).count; ++k) {
            if (unpackPumpsBefore(stage, k)) {
                unpack.push_back(k);
            }
        }
        const std::vector<int32_t> expected =
            stage == 1 ? everyFortyTwo(44, 716) : everyFortyTwo(43, unpackSlice(stage).count);
        EXPECT_EQ(unpack, expected) << "unpack stage " << stage;
    }
    EXPECT_EQ(unpackSlice(1).first, 8961);
    EXPECT_EQ(unpackSlice(1).count, 757);
}

// The window breathes before stage entry 1 and then every 42 entries, also on
// the empty text and whatever the stop flags say.
TEST_F(PhraseStages, EachStageBreathesAtItsFixedPoints) {
    const int packPumps[] = {19, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 16};
    const int unpackPumps[] = {18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 16};
    s.AbortOrError = true;
    s.QuitRequested = true;
    for (const Text& text : {Text(), phrase(1) + phrase(8000)}) {
        for (int k = 0; k < 12; ++k) {
            const uint64_t before = ui.pumpCount();
            (void)PackPhrasesStages[static_cast<size_t>(k)](s, ui, text);
            EXPECT_EQ(ui.pumpCount() - before, static_cast<uint64_t>(packPumps[k])) << k + 1;
            const uint64_t between = ui.pumpCount();
            (void)UnpackPhrasesStages[static_cast<size_t>(k)](s, ui, text);
            EXPECT_EQ(ui.pumpCount() - between, static_cast<uint64_t>(unpackPumps[k])) << k + 1;
        }
    }
}

// The stages read no stop flag: a stop or a close pressed at a breathing
// point, or already set, shortens neither packing nor unpacking.
TEST_F(PhraseStages, AStopShortensNeitherPackingNorUnpacking) {
    const Text plain = phrase(1) + u"\r\n" + phrase(5000) + u"\r\n" + phrase(8961);
    const Text packed = token(1) + u"\r\n" + token(5000) + u"\r\n" + token(8961);
    for (const uint64_t pump : {0, 1, 2, 20, 200, 214}) {
        for (const bool quit : {false, true}) {
            FakeUi pressing;
            bool& flag = quit ? s.QuitRequested : s.AbortOrError;
            const auto pressAt = [&](uint64_t from) {
                s.AbortOrError = false;
                s.QuitRequested = false;
                if (pump == 0) {
                    flag = true;
                } else {
                    pressing.atPump(from + pump, [&flag] { flag = true; });
                }
            };
            pressAt(0);
            Text t = plain;
            for (PackStage stage : PackPhrasesStages) {
                t = stage(s, pressing, t);
            }
            EXPECT_EQ(t, packed) << pump << quit;
            pressAt(pressing.pumpCount());
            for (UnpackStage stage : UnpackPhrasesStages) {
                t = stage(s, pressing, t);
            }
            EXPECT_EQ(t, plain) << pump << quit;
        }
    }
}

// Random texts of dictionary phrases, pieces of phrases, token characters and
// other characters, with CR LF line ends and no TAB (what the encrypt command
// lets through): packing never lengthens them, it is the literal reading, and
// unpacking gives every one of them back.
TEST_F(PhraseStages, EveryTextTheCommandLetsThroughComesBack) {
    std::mt19937 rng(20250615);
    auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    const Text others = u"ＡＢＣ０１２あいうアイウ漢字一。、！？ー々abcXYZ./: -";
    for (int i = 0; i < 3000; ++i) {
        Text text;
        const size_t target = 7 + below(19);
        while (text.size() < target) {
            switch (below(6)) {
            case 0:
            case 1:
                text += phraseOf(static_cast<int32_t>(1 + below(PhraseEntryCount)));
                break;
            case 2: {
                const TextView p = phraseOf(static_cast<int32_t>(1 + below(PhraseEntryCount)));
                text += p.substr(below(p.size()));
                break;
            }
            case 3:
                text += PhraseTokenList[below(PhraseTokenList.size())];
                break;
            case 4:
                text += u"\r\n";
                break;
            default:
                text += others[below(others.size())];
                break;
            }
        }
        const Text packed = pack(text);
        ASSERT_LE(packed.size(), text.size());
        ASSERT_EQ(packed, packLiterally(text)) << toUtf8(text);
        ASSERT_EQ(unpack(packed), text) << toUtf8(text);
    }
}

// The encrypt command with the real stages: a packed text of 10 characters or
// fewer that holds a token goes on unpacked, one of 11 goes on packed.
class ShortTextRule : public CommandFixture {
protected:
    Text encoded(const Text& plain) {
        Text seen;
        stages.encodeText = [&](Session&, UiPort&, const Text& t) {
            seen = t;
            return Text(40, u'7');
        };
        korimaru::testing::OtherRun run;
        run.encrypt(plain, u"鍵コード試験用です", stages);
        return seen;
    }
};

TEST_F(ShortTextRule, ElevenPackedCharactersGoOnPackedTenDoNot) {
    const Text filler = u"ＡＢＣＤＥＦＧＨＩ";
    int32_t n = 0;
    for (int32_t m = 8961; m >= 7030 && n == 0; --m) {
        FakeUi quiet;
        Session scratch;
        Text t = filler + Text(phraseOf(m));
        for (PackStage stage : PackPhrasesStages) {
            t = stage(scratch, quiet, t);
        }
        if (t == filler + token(m)) {
            n = m;
        }
    }
    ASSERT_NE(n, 0);
    const Text twelve = filler + phrase(n);           // packs to 11
    const Text eleven = filler.substr(1) + phrase(n); // packs to 10
    EXPECT_EQ(encoded(twelve), filler + token(n));
    EXPECT_EQ(encoded(eleven), eleven);
    // A 7-character text with a phrase of 5 goes unpacked.
    const Text seven = Text(u"ＡＢ") + phrase(4000);
    EXPECT_EQ(encoded(seven), seven);
}

} // namespace

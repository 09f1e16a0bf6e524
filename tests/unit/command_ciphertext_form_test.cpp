// The ciphertext form: the separator and marker positions, the choice among
// the three candidates, and the reading that undoes each of them, with toy
// compaction and transposition stages that make every candidate win somewhere.

#include "commands/CiphertextForm.h"
#include "output/generated/MarkerKanji.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "tables/generated/DataText1.h"

#include <gtest/gtest.h>
#include <vector>

namespace korimaru::testing {
namespace {

TEST(CiphertextForm, SeparatorIndexStaysInsideTheDataText) {
    // U+8000 gives v = 0: no digit adds anything.
    EXPECT_EQ(separatorIndex(Text(7, u'\u8000')), 7 + 2);
    // U+04C6 gives v = 33990: tens and hundreds digit 9.
    EXPECT_EQ(separatorIndex(Text(38, u'\u04C6')), 38 + 12 + 7 * 9);
    EXPECT_EQ(separatorIndex(Text(38, u'\u04C6')), 113);
    // Beyond a shorter key's end blanks are read (v = 32800: tens 0,
    // hundreds 8, so character 6 adds 8).
    EXPECT_EQ(separatorIndex(Text(5, u'\u8000')), 5 + 1 + 8);
    // The key box's whole text counts, blanks at its ends included: a
    // trailing blank reads as the blank beyond the end would, but lengthens
    // the key.
    EXPECT_EQ(separatorIndex(u"abcdef "), separatorIndex(u"abcdef") + 1);
}

TEST(CiphertextForm, CountSeparatorReadsTheDataTextForwardOrBackward) {
    const Text data(DataText1);
    const Text even = u"abcdefgh";
    const Text odd = u"abcdefghi";
    EXPECT_EQ(countSeparator(even, data), data[static_cast<std::size_t>(separatorIndex(even) - 1)]);
    EXPECT_EQ(countSeparator(odd, data),
              data[data.size() - static_cast<std::size_t>(separatorIndex(odd))]);
    EXPECT_THROW(countSeparator(even, u"短い"), RuntimeError);
}

TEST(CiphertextForm, MarkerOffsetFollowsTheKeyLengthAndTheOffsetsLastDigit) {
    struct Case {
        int keyLength;
        uint8_t keyOffset;
        int32_t offset;
    };
    for (const Case& c :
         {Case{7, 0, 3}, Case{7, 5, 6}, Case{7, 9, 10}, Case{7, 10, 3}, Case{7, 20, 3},
          Case{7, 37, 8}, Case{13, 1, 2}, Case{14, 1, 3}, Case{21, 4, 7}, Case{28, 255, 9},
          Case{35, 9, 14}, Case{38, 19, 14}, Case{5, 0, 2}}) {
        EXPECT_EQ(markerOffset(Text(static_cast<std::size_t>(c.keyLength), u'k'), c.keyOffset),
                  c.offset)
            << c.keyLength << " / " << int(c.keyOffset);
    }
    // Blanks at either end of the key box count.
    EXPECT_EQ(markerOffset(u" sixsix", 1), 2);
    EXPECT_EQ(markerOffset(u"sixsix ", 1), 2);
}

TEST(CiphertextForm, SearchRounds) {
    EXPECT_EQ(searchRounds(Text(7, u'k')), 21);
    EXPECT_EQ(searchRounds(Text(38, u'k')), 27);
    EXPECT_EQ(searchRounds(u"  ninechars  "), 22); // blanks count
}

// Toy stages: the compaction turns "ab" into "X" and "cd" into "Y"; a round of
// the key transposition rotates the text one character to the left, so the
// rounds can bring pairs together or split them.
class CandidateStage : public ::testing::Test {
protected:
    FakeUi ui;
    std::unique_ptr<Session> s = startedSession(ui.localNow());
    CommandStages stages = CommandStages::standard();
    const Text key = u"toy key 9";
    int searchCalls = 0;

    void SetUp() override {
        s->KeyOffset = 4;
        stages.codesToKanji1 = [](Session&, UiPort&, const Text& t) {
            return replaceAll(t, u"ab", u"X");
        };
        stages.codesToKanji2 = [](Session&, UiPort&, const Text& t) {
            return replaceAll(t, u"cd", u"Y");
        };
        stages.kanjiToCodes1 = [](Session&, UiPort&, const Text& t) {
            return replaceAll(t, u"Y", u"cd");
        };
        stages.kanjiToCodes2 = [](Session&, UiPort&, const Text& t) {
            return replaceAll(t, u"X", u"ab");
        };
        stages.keyTransposeRounds = [](Session&, UiPort&, const Text& t, const Text& count) {
            const auto n =
                static_cast<std::size_t>(readNumber(count)) % std::max<std::size_t>(t.size(), 1);
            return t.substr(n) + t.substr(0, n);
        };
        stages.keyUntransposeRounds = [](Session&, UiPort&, const Text& t, const Text& count) {
            const auto n =
                static_cast<std::size_t>(readNumber(count)) % std::max<std::size_t>(t.size(), 1);
            return t.substr(t.size() - n) + t.substr(0, t.size() - n);
        };
        stages.keyTranspose2 = [](Session&, UiPort&, const Text& t) { return reversed(t); };
        stages.keyUntranspose2 = [](Session&, UiPort&, const Text& t) { return reversed(t); };
    }

    Text make(const Text& passOutput) {
        const auto c = makeCiphertext(*s, ui, stages, passOutput, key);
        EXPECT_TRUE(c.has_value());
        return c.value_or(Text());
    }
    // The candidate the marker names, and the text read back.
    std::u16string_view markersOf(const Text& cipher) {
        const Text untransposed = reversed(cipher);
        const char16_t marker =
            untransposed[static_cast<std::size_t>(markerOffset(key, s->KeyOffset))];
        for (std::u16string_view m : {MarkerKanjiA, MarkerKanjiB, MarkerKanjiC}) {
            if (m.find(marker) != std::u16string_view::npos) {
                return m;
            }
        }
        return {};
    }
    Text read(const Text& cipher) { return readCiphertext(*s, ui, stages, reversed(cipher), key); }
};

TEST_F(CandidateStage, TheShortestCandidateWinsAndReadsBack) {
    struct Case {
        Text passOutput;
        std::u16string_view markers;
    };
    const Case cases[] = {
        // Forward pairs only: the plain candidate is shortest.
        {u"IabababxxxxxxxxxxQ", MarkerKanjiA},
        // Pairs only backwards.
        {u"IbaQbaQbaQxxxx", MarkerKanjiB},
        // No pair at all: plain and reversed tie, and the plain one wins.
        {u"Iqwertyuiopzxvnm", MarkerKanjiA},
    };
    for (const Case& c : cases) {
        const Text cipher = make(c.passOutput);
        EXPECT_EQ(markersOf(cipher), c.markers) << toUtf8(c.passOutput);
        EXPECT_EQ(read(cipher), c.passOutput);
        EXPECT_FALSE(s->AbortOrError);
    }
}

// Where only the rounds bring pairs together the counted candidate wins. Here
// the compaction also writes the separator itself, so the count must be read
// after the separator's last occurrence.
TEST_F(CandidateStage, TheCountedCandidateReadsBackPastASeparatorInsideIt) {
    const Text separator(1, countSeparator(key, s->Tables.DataText1));
    stages.codesToKanji1 = [](Session&, UiPort&, const Text& t) {
        return replaceAll(t, u"aa", u"X");
    };
    stages.codesToKanji2 = [separator](Session&, UiPort&, const Text& t) {
        return replaceAll(t, u"bb", separator);
    };
    stages.kanjiToCodes1 = [separator](Session&, UiPort&, const Text& t) {
        return replaceAll(t, separator, u"bb");
    };
    stages.kanjiToCodes2 = [](Session&, UiPort&, const Text& t) {
        return replaceAll(t, u"X", u"aa");
    };
    // A round deals the even positions out first, then the odd ones.
    auto deal = [](const Text& t) {
        Text out;
        for (std::size_t i = 0; i < t.size(); i += 2) {
            out += t[i];
        }
        for (std::size_t i = 1; i < t.size(); i += 2) {
            out += t[i];
        }
        return out;
    };
    auto undeal = [](const Text& t) {
        Text out(t.size(), u' ');
        const std::size_t evens = (t.size() + 1) / 2;
        for (std::size_t i = 0; i < t.size(); ++i) {
            out[i] = i % 2 == 0 ? t[i / 2] : t[evens + i / 2];
        }
        return out;
    };
    stages.keyTransposeRounds = [deal](Session&, UiPort&, const Text& t, const Text& count) {
        Text x = t;
        for (int i = 0; i < readNumber(count); ++i) {
            x = deal(x);
        }
        return x;
    };
    stages.keyUntransposeRounds = [undeal](Session&, UiPort&, const Text& t, const Text& count) {
        Text x = t;
        for (int i = 0; i < readNumber(count); ++i) {
            x = undeal(x);
        }
        return x;
    };
    const Text passOutput = u"abababababab";
    const Text cipher = make(passOutput);
    EXPECT_EQ(markersOf(cipher), MarkerKanjiC);
    EXPECT_NE(reversed(cipher).find(separator + separator), Text::npos);
    EXPECT_EQ(read(cipher), passOutput);
    EXPECT_FALSE(s->AbortOrError);
}

TEST_F(CandidateStage, LengthsThatNeverShrinkGiveOneRound) {
    Text countSeen;
    stages.keyTransposeRounds = [&](Session&, UiPort&, const Text& t, const Text& count) {
        countSeen = count;
        return t;
    };
    make(u"Iqwertyuiopzxvnm");
    EXPECT_EQ(countSeen, u"1"); // the counted candidate's own rounds
}

// The count search goes on from its own running text, compacted after every
// round; the last round whose compacted length shrank, less one, is the count
// of the counted candidate, which is made from the pass output itself. One
// message pump per search round (the toy stages pump nothing themselves).
TEST_F(CandidateStage, TheCountSearchRunsOnItsCompactedRunningText) {
    struct Case {
        std::vector<std::pair<int, int>> lengths; // search round -> compacted length
        const char16_t* counted;
    };
    const Case cases[] = {
        {{{3, 25}, {10, 20}}, u"9"}, // shrinks at 3 and 10; 11 grows again
        {{{2, 29}}, u"1"},           // the earliest shrink: best 2
        {{{21, 29}}, u"20"},         // a shrink in the last round counts
        {{}, u"1"},                  // never shrinks
    };
    const Text passOutput = u"Iqwertyuiopzxvnm";
    const int rounds = searchRounds(key);
    ASSERT_EQ(rounds, 21);
    for (const Case& c : cases) {
        // Round k's output holds k codes "ab" and filler, so that its
        // compaction is k characters shorter and tells the rounds apart.
        auto compactedLength = [&](int k) {
            for (const auto& [round, length] : c.lengths) {
                if (round == k) {
                    return length;
                }
            }
            return 30;
        };
        auto output = [&](int k) {
            Text t;
            for (int i = 0; i < k; ++i) {
                t += u"ab";
            }
            return t + Text(static_cast<std::size_t>(compactedLength(k) - k), u'q');
        };
        std::vector<std::pair<Text, Text>> calls; // input, count
        stages.keyTransposeRounds = [&](Session&, UiPort&, const Text& t, const Text& count) {
            calls.emplace_back(t, count);
            const int k = static_cast<int>(calls.size());
            return k <= rounds ? output(k) : t;
        };
        FakeUi counting;
        ASSERT_TRUE(makeCiphertext(*s, counting, stages, passOutput, key).has_value());
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(rounds + 1));
        EXPECT_EQ(calls[0].first, passOutput);
        for (int k = 1; k <= rounds; ++k) {
            EXPECT_EQ(calls[static_cast<std::size_t>(k - 1)].second, numberText(k));
            if (k >= 2) {
                const int previous = k - 1;
                EXPECT_EQ(
                    calls[static_cast<std::size_t>(k - 1)].first,
                    Text(static_cast<std::size_t>(previous), u'X') +
                        Text(static_cast<std::size_t>(compactedLength(previous) - previous), u'q'))
                    << k;
            }
        }
        EXPECT_EQ(calls.back().first, passOutput);
        EXPECT_EQ(calls.back().second, c.counted);
        EXPECT_EQ(counting.pumpCount(), static_cast<uint64_t>(rounds));
    }
}

TEST_F(CandidateStage, APlainCandidateTooShortForItsMarkerRaises) {
    s->KeyOffset = 9; // MarkerOffset 10
    EXPECT_THROW(makeCiphertext(*s, ui, stages, u"Iabc", key), RuntimeError);
}

TEST_F(CandidateStage, AStopInAnyStepGivesNoCiphertext) {
    for (CommandStages::TextStage CommandStages::*stage :
         {&CommandStages::codesToKanji1, &CommandStages::codesToKanji2,
          &CommandStages::keyTranspose2}) {
        CommandStages stopping = stages;
        stopping.*stage = [inner = stages.*stage](Session& ss, UiPort& u, const Text& t) {
            ss.AbortOrError = true;
            return inner(ss, u, t);
        };
        s->AbortOrError = false;
        EXPECT_FALSE(makeCiphertext(*s, ui, stopping, u"Iabababxxxxxxxxx", key).has_value());
    }
}

TEST_F(CandidateStage, ReadingAMarkerOfNoStringLeavesTheText) {
    const int32_t offset = markerOffset(key, s->KeyOffset);
    const Text text = Text(static_cast<std::size_t>(offset), u'a') + u"Qrest";
    EXPECT_EQ(readCiphertext(*s, ui, stages, text, key),
              Text(static_cast<std::size_t>(offset), u'a') + u"rest");
    EXPECT_FALSE(s->AbortOrError);
    EXPECT_THROW(readCiphertext(*s, ui, stages, Text(static_cast<std::size_t>(offset), u'a'), key),
                 RuntimeError);
}

// A counted candidate without its separator, or with a count encryption never
// writes, is not a ciphertext of this key: AbortOrError, the text left, no
// rounds run.
TEST_F(CandidateStage, ImpossibleCountsAreRefusedWithoutRunningRounds) {
    const int32_t offset = markerOffset(key, s->KeyOffset);
    const Text head = Text(static_cast<std::size_t>(offset), u'a') +
                      MarkerKanjiC[static_cast<std::size_t>(offset - 1)] + u"body";
    const Text separator(1, countSeparator(key, s->Tables.DataText1));
    bool ran = false;
    stages.keyUntransposeRounds = [&](Session&, UiPort&, const Text& t, const Text&) {
        ran = true;
        return t;
    };
    for (const Text& tail : {Text(), separator, separator + u"0", separator + u"27",
                             separator + u"256", separator + u"05", separator + u"123456789012"}) {
        s->AbortOrError = false;
        const Text text = head + tail;
        const Text read = readCiphertext(*s, ui, stages, text, key);
        EXPECT_TRUE(s->AbortOrError) << toUtf8(tail);
        EXPECT_EQ(read, Text(static_cast<std::size_t>(offset), u'a') + u"body" + tail);
    }
    EXPECT_FALSE(ran);
    s->AbortOrError = false;
    EXPECT_EQ(readCiphertext(*s, ui, stages, head + separator + u"26", key),
              Text(static_cast<std::size_t>(offset), u'a') + u"body");
    EXPECT_TRUE(ran);
    EXPECT_FALSE(s->AbortOrError);
}

} // namespace
} // namespace korimaru::testing

// The encrypt core's count-prefix run coding and its expansion; its digit
// substitution and checksum number, and CutWalkBlock and UnsubstituteDigits,
// which undo them on the decrypt side.

#include "RaisedKind.h"
#include "cipher/RunMarkMembers.h"
#include "cipher/decode/ChecksumNumberUndo.h"
#include "cipher/decode/ExpandCountPrefixRuns.h"
#include "cipher/encode/ChecksumNumber.h"
#include "cipher/encode/CountPrefixRuns.h"
#include "cipher/generated/CountChecksumWalks.h"
#include "cipher/generated/RunMarkers.h"
#include "codes/generated/CipherAlphabet.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "transforms/digits/DigitSubstRelays.h"
#include "transforms/generated/CutWalkBlockWalks.h"
#include "transforms/rounds/CutWalkBlock.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

// The key code's length the core hands the stretch (that of CoreKey).
const auto kKeyLength = static_cast<uint8_t>(CoreKey.size());

// The characters that reach the coder: code-table characters, the held-digit
// letters and the run markers; never a decimal digit.
Text coderCharacters() {
    Text chars(CipherAlphabet);
    chars += u"abcdefghij";
    chars += RunMarkersA;
    chars += RunMarkersB;
    chars += RunMarkersC;
    return chars;
}

// A random text of the coder's domain whose runs are 1 to `longestRun` long
// (neighbouring runs of different characters).
Text randomCoderText(std::mt19937& rng, int runs, int longestRun) {
    static const Text chars = coderCharacters();
    std::uniform_int_distribution<std::size_t> pick(0, chars.size() - 1);
    std::uniform_int_distribution<int> runLength(1, longestRun);
    Text t;
    for (int r = 0; r < runs; ++r) {
        char16_t c = chars[pick(rng)];
        while (!t.empty() && c == t.back()) {
            c = chars[pick(rng)];
        }
        t += Text(static_cast<std::size_t>(runLength(rng)), c);
    }
    return t;
}

Text encoded(Session& s, const Text& text) {
    FakeUi ui;
    Text t = text;
    EXPECT_TRUE(countPrefixRuns(s, ui, t));
    return t;
}

Text expanded(Session& s, const Text& text) {
    FakeUi ui;
    Text t = text;
    EXPECT_TRUE(expandCountPrefixRuns(s, ui, t));
    return t;
}

// The expansion as the stage describes it before counts were read from left
// to right: the smallest first digit first, the text rebuilt each round.
Text smallestDigitFirst(const Text& text) {
    Text t = text;
    for (;;) {
        int64_t p = 0;
        for (char16_t d = u'1'; d <= u'9' && p == 0; ++d) {
            p = find(t, Text(1, d));
        }
        if (p == 0) {
            return t;
        }
        int64_t z = 1;
        while (p + z <= len(t) && t[static_cast<std::size_t>(p + z - 1)] >= u'0' &&
               t[static_cast<std::size_t>(p + z - 1)] <= u'9') {
            ++z;
        }
        const int32_t n = toInt32(readNumber(mid(t, p, z)));
        t = left(t, p - 1) + repeated(n, mid(t, p + z, 1)) + mid(t, p + z + 1);
    }
}

TEST(CountPrefixRuns, TheExamplesOfTheStage) {
    auto s = coreSession();
    const int32_t longest = longestCodedRun(*s);
    struct Case {
        Text plain;
        Text coded;
    };
    const Case both[] = {
        {u"abbbc", u"a3bc"},
        {u"abb", u"a2b"},
        {u"", u""},
        {u"abc", u"abc"},
        {repeated(longest, u"Q") + u"R", numberText(longest) + u"QR"},
    };
    for (const Case& c : both) {
        EXPECT_EQ(encoded(*s, c.plain), c.coded) << len(c.plain);
        EXPECT_EQ(expanded(*s, c.coded), c.plain) << len(c.plain);
    }
    // Counts in any order of their first digits.
    EXPECT_EQ(expanded(*s, u"3a2b"), u"aaabb");
    EXPECT_EQ(expanded(*s, u"2b3a"), u"bbaaa");
}

// The third run marking leaves no longer run than its threshold + 1; the
// coder is never handed one.
TEST(CountPrefixRuns, TheLongestRunIsWhatTheThirdMarkingLeaves) {
    auto s = coreSession();
    const int32_t longest = longestCodedRun(*s);
    EXPECT_EQ(longest, s->walkInt32(markWalks(RunMarkMember::Third).threshold) + 1);
    FakeUi ui;
    Text t = u"a" + repeated(longest + 1, u"Q");
    EXPECT_THROW(countPrefixRuns(*s, ui, t), InternalFault);
}

TEST(CountPrefixRuns, RandomTextsComeBack) {
    std::mt19937 rng(150);
    auto s = coreSession();
    const int32_t longest = longestCodedRun(*s);
    for (int i = 0; i < 300; ++i) {
        const Text text = randomCoderText(rng, std::uniform_int_distribution<int>(0, 400)(rng),
                                          i % 3 == 0 ? longest : 2);
        const Text coded = encoded(*s, text);
        EXPECT_LE(len(coded), len(text));
        EXPECT_EQ(expanded(*s, coded), text);
    }
}

// Left to right and smallest digit first agree on every text the coder
// writes; only a count with a smaller later digit (21, 32, ...) would tell
// them apart, and the expansion refuses those.
TEST(CountPrefixRuns, LeftToRightAgreesWithSmallestDigitFirstOnCoderOutput) {
    std::mt19937 rng(151);
    auto s = coreSession();
    for (int i = 0; i < 200; ++i) {
        const Text coded = encoded(*s, randomCoderText(rng, 200, longestCodedRun(*s)));
        EXPECT_EQ(expanded(*s, coded), smallestDigitFirst(coded));
    }
}

// What no coder output can be: a count with nothing after it, a count longer
// than the longest run the coder is handed, a result longer than the longest
// text it takes. A count at the bound and a result of exactly the longest
// text are read.
TEST(CountPrefixRuns, ExpansionsNoCoderWroteAreRefused) {
    auto s = coreSession();
    const int32_t longest = longestCodedRun(*s);
    const Text atBound = numberText(longest) + u"x";
    // Groups of the longest run and plain characters up to the longest text.
    Text longestText;
    for (int32_t i = 0; i < kMaxCountPrefixText / longest; ++i) {
        longestText += atBound;
    }
    longestText += repeated(kMaxCountPrefixText % longest, u"y");
    struct Case {
        Text coded;
        int64_t expandedLength; // -1: refused
    };
    const Case cases[] = {
        {atBound, longest},
        {u"ab" + atBound + u"c", longest + 3},
        {numberText(longest + 1) + u"x", -1},
        {u"ab" + numberText(longest + 1) + u"x", -1},
        {u"21Q", -1},
        {u"ab3", -1},
        {u"a12", -1},
        {u"99999999999999999999x", -1},
        {longestText, kMaxCountPrefixText},
        {longestText + u"y", -1},
        {longestText + atBound, -1},
    };
    for (const Case& c : cases) {
        FakeUi ui;
        Text t = c.coded;
        if (c.expandedLength < 0) {
            EXPECT_EQ(raisedKind([&] { expandCountPrefixRuns(*s, ui, t); }),
                      ErrorKind::InvalidArgument)
                << toUtf8(left(c.coded, 30));
        } else {
            ASSERT_TRUE(expandCountPrefixRuns(*s, ui, t));
            EXPECT_EQ(len(t), c.expandedLength) << toUtf8(left(c.coded, 30));
        }
    }
}

TEST(CountPrefixRuns, TheCoderPumpsOncePerPositionAndAStopEndsEitherSide) {
    auto s = coreSession();
    std::mt19937 rng(152);
    const Text text = randomCoderText(rng, 50, longestCodedRun(*s));
    FakeUi counter;
    Text t = text;
    ASSERT_TRUE(countPrefixRuns(*s, counter, t));
    EXPECT_EQ(counter.pumpCount(), static_cast<uint64_t>(len(text)));
    const Text coded = t;

    for (const uint64_t at : {uint64_t{1}, uint64_t{20}, static_cast<uint64_t>(len(text) - 1)}) {
        auto run = coreSession();
        FakeUi ui;
        ui.atPump(at, [&] { run->AbortOrError = true; });
        Text u = text;
        EXPECT_FALSE(countPrefixRuns(*run, ui, u)) << at;
        EXPECT_TRUE(u.empty());
        EXPECT_EQ(ui.pumpCount(), at);
    }
    // A stop in the last position comes after the coder's last test.
    {
        auto run = coreSession();
        FakeUi ui;
        ui.atPump(static_cast<uint64_t>(len(text)), [&] { run->QuitRequested = true; });
        Text u = text;
        EXPECT_TRUE(countPrefixRuns(*run, ui, u));
        EXPECT_EQ(u, coded);
    }
    // The expansion ends at the stop even when the count it was reading has
    // more digits to come (and, read whole, would be refused as too long).
    for (const uint64_t at : {uint64_t{1}, uint64_t{2}, uint64_t{3}}) {
        auto run = coreSession();
        FakeUi ui;
        ui.atPump(at, [&] { run->AbortOrError = true; });
        Text u = u"a123b45c" + coded;
        EXPECT_FALSE(expandCountPrefixRuns(*run, ui, u)) << at;
        EXPECT_TRUE(u.empty());
    }
}

// Every value the two sides must share, and the tests that must hold for
// every key code.
TEST(ChecksumNumber, TheWalkConstantsKeepThePairExact) {
    auto s = coreSession();
    const int32_t first = s->walkInt32(kWalkCountFirstEnc);
    EXPECT_TRUE(first == 0 || first == 1);
    EXPECT_EQ(s->walkInt32(kWalkCountResetEnc), first);
    EXPECT_EQ(s->walkInt32(kWalkCountThresholdEnc1), first + 1);
    EXPECT_EQ(s->walkInt32(kWalkCountThresholdEnc2), first + 1);
    EXPECT_EQ(s->walkInt32(kWalkCountOffsetEnc1), 1 - first);
    EXPECT_EQ(s->walkInt32(kWalkCountOffsetEnc2), 1 - first);
    for (const WalkDef* one : {&kWalkCountStartEnc, &kWalkCountUnitEnc, &kWalkCountLookOffsetEnc,
                               &kWalkCountStepEnc, &kWalkCountLeadRestDec, &kWalkCountLeadCharDec,
                               &kWalkCountShortHeadDec, &kWalkCountHeadDec}) {
        EXPECT_EQ(s->walkInt32(*one), 1) << one->name;
    }
    for (const WalkDef* atLeastOne :
         {&kWalkCountLookLengthEnc, &kWalkCountProbeDec, &kWalkCountLeadLengthDec,
          &kWalkCountShortLengthDec, &kWalkCountCharLengthDec}) {
        EXPECT_GE(s->walkInt32(*atLeastOne), 1) << atLeastOne->name;
    }
    const int32_t lengthCase = s->walkInt32(kWalkCountLengthCaseDec);
    if (lengthCase != 0) {
        EXPECT_EQ(s->walkInt32(kWalkCountReadLengthDec), lengthCase);
    }
    EXPECT_LE(s->walkInt32(kWalkCountLeadCaseDec), 1);
    const int32_t shortCase = s->walkInt32(kWalkCountShortCaseDec);
    if (shortCase != 0) {
        EXPECT_EQ(s->walkInt32(kWalkCountShortCharDec), shortCase);
        EXPECT_EQ(s->walkInt32(kWalkCountShortRestDec), shortCase);
    }

    EXPECT_GE(s->walk(kWalkChecksumTest), s->walkInt32(kWalkChecksumLimit));
    EXPECT_EQ(s->walkInt32(kWalkChecksumDigits), 1);
    const int32_t head = s->walkInt32(kWalkChecksumHeadEnc);
    EXPECT_GE(head, 1);
    EXPECT_LE(head, 2);
    EXPECT_EQ(s->walkInt32(kWalkChecksumTailCut), head);
    EXPECT_EQ(s->walkInt32(kWalkCutBlockHead), head);
    EXPECT_EQ(s->walkInt32(kWalkCutBlockEnd), head + 1);
    EXPECT_LT(s->walk(kWalkChecksumCutTest), 1);
}

// The source test picks the checksum's last d characters or 0; for -1234 and
// d = 1 the digit 4.
TEST(ChecksumNumber, TheSourceTestPicksTheLastDigitsOrZero) {
    struct Case {
        int16_t checksum;
        bool holds;
        int32_t digits;
        int16_t number;
    };
    const Case cases[] = {{-1234, true, 1, 4}, {-1234, true, 2, 34}, {-1234, false, 1, 0},
                          {32767, true, 1, 7}, {-32768, true, 1, 8}, {-5, true, 2, -5},
                          {0, true, 1, 0},     {-1234, false, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(checksumNumber(c.checksum, c.holds, c.digits), c.number)
            << c.checksum << " " << c.holds << " " << c.digits;
    }
    EXPECT_EQ(raisedKind([] { checksumNumber(-1234, true, -1); }), ErrorKind::InvalidArgument);
    EXPECT_EQ(raisedKind([] { checksumNumber(-1234, true, 0); }), ErrorKind::TypeMismatch);
}

// The walk values make the test fail: the number is 0 for every key checksum,
// so no digit of it reaches a ciphertext; it goes in after the first q
// characters and nothing is cut away.
TEST(ChecksumNumber, NoDigitOfTheKeyChecksumGoesIn) {
    auto s = coreSession();
    for (int32_t v = -32768; v <= 32767; ++v) {
        s->KeyChecksumValue = static_cast<int16_t>(v);
        ASSERT_EQ(checksumNumber(*s), 0) << v;
    }
    const int32_t head = s->walkInt32(kWalkChecksumHeadEnc);
    const Text text = u"QRSTUV";
    s->KeyChecksumValue = -1234;
    EXPECT_EQ(insertChecksumNumber(*s, text), left(text, head) + u"0" + mid(text, head + 1));
    // A text of exactly q characters gets the number at its end; a shorter one
    // cannot take it.
    EXPECT_EQ(insertChecksumNumber(*s, left(text, head)), left(text, head) + u"0");
    EXPECT_EQ(raisedKind([&] { insertChecksumNumber(*s, left(text, head - 1)); }),
              ErrorKind::InvalidArgument);
}

TEST(ChecksumNumber, CutWalkBlockDropsTheNumberAndNothingElse) {
    auto s = coreSession();
    const int32_t head = s->walkInt32(kWalkCutBlockHead);
    const Text text = u"ABCDEFG";
    EXPECT_EQ(CutWalkBlock(*s, text), left(text, head) + mid(text, head + 2));
    EXPECT_EQ(CutWalkBlock(*s, left(text, head + 1)), left(text, head));
    EXPECT_EQ(raisedKind([&] { CutWalkBlock(*s, left(text, head)); }), ErrorKind::InvalidArgument);
    EXPECT_EQ(text, u"ABCDEFG");
}

TEST(ChecksumNumber, RandomTextsComeBack) {
    std::mt19937 rng(151);
    for (const int16_t checksum : {int16_t{-1234}, int16_t{0}, int16_t{9}, int16_t{-32768}}) {
        auto s = coreSession();
        s->KeyChecksumValue = checksum;
        for (int i = 0; i < 20; ++i) {
            // Coder output: counts and the characters they repeat.
            const Text text =
                encoded(*s, randomCoderText(rng, 2 + i * 10, i % 2 == 0 ? 2 : longestCodedRun(*s)));
            FakeUi ui;
            Text t = text;
            ASSERT_TRUE(substituteDigitsAndChecksum(*s, ui, t, kKeyLength));
            EXPECT_EQ(len(t), len(text) + 1);
            ASSERT_TRUE(undoChecksumAndDigits(*s, ui, t));
            EXPECT_EQ(t, text);
            EXPECT_EQ(expanded(*s, t), expanded(*s, text));
        }
    }
}

// A stop inside either digit worker ends the stretch before anything else
// runs on the empty text it leaves: no error, nothing counted.
TEST(ChecksumNumber, AStopInAWorkerEndsTheStretchQuietly) {
    std::mt19937 rng(153);
    const Text text = encoded(*coreSession(), randomCoderText(rng, 40, 3));
    for (const uint64_t at : {uint64_t{1}, uint64_t{13}, uint64_t{30}}) {
        auto s = coreSession();
        FakeUi ui;
        ui.atPump(at, [&] {
            s->AbortOrError = true;
            s->UserStop = true;
        });
        Text t = text;
        EXPECT_FALSE(substituteDigitsAndChecksum(*s, ui, t, kKeyLength)) << at;
        EXPECT_TRUE(t.empty());
    }
    auto s = coreSession();
    FakeUi encodeUi;
    Text t = text;
    ASSERT_TRUE(substituteDigitsAndChecksum(*s, encodeUi, t, kKeyLength));
    FakeUi ui;
    ui.atPump(3, [&] { s->QuitRequested = true; });
    EXPECT_FALSE(undoChecksumAndDigits(*s, ui, t));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(s->WrongKeyCount, 0);
}

// Between the substitution and the insertion the core runs its second decoy
// warm-up: the key code's length plus two pumps, with no stop test among
// them. A stop in the substitution's last pump or in any of the warm-up's
// still passes every warm-up pump, then ends the stretch before the insertion.
TEST(ChecksumNumber, TheWarmUpPumpsBetweenTheSubstitutionAndTheInsertion) {
    std::mt19937 rng(155);
    const Text text = encoded(*coreSession(), randomCoderText(rng, 30, 3));
    FakeUi alone;
    RelaySubstituteDigits(*coreSession(), alone, text);
    const uint64_t substitution = alone.pumpCount();
    for (const uint8_t keyLength : {uint8_t{7}, kKeyLength, uint8_t{38}}) {
        const uint64_t warmUp = keyLength + 2u;
        auto s = coreSession();
        FakeUi ui;
        Text t = text;
        ASSERT_TRUE(substituteDigitsAndChecksum(*s, ui, t, keyLength));
        EXPECT_EQ(ui.pumpCount(), substitution + warmUp) << int{keyLength};
        for (uint64_t at = substitution; at <= substitution + warmUp; ++at) {
            auto stopped = coreSession();
            FakeUi stopUi;
            stopUi.atPump(at, [&] {
                stopped->AbortOrError = true;
                stopped->UserStop = true;
            });
            Text u = text;
            EXPECT_FALSE(substituteDigitsAndChecksum(*stopped, stopUi, u, keyLength)) << at;
            EXPECT_TRUE(u.empty()) << at;
            EXPECT_EQ(stopUi.pumpCount(), substitution + warmUp) << at;
        }
    }
}

// The whole stretch, coder to expansion.
TEST(CountChecksum, TheStretchGivesEveryTextOfItsDomainBack) {
    std::mt19937 rng(154);
    auto s = coreSession();
    for (int i = 0; i < 100; ++i) {
        const Text text = randomCoderText(rng, std::uniform_int_distribution<int>(2, 300)(rng),
                                          i % 4 == 0 ? longestCodedRun(*s) : 2);
        FakeUi ui;
        Text t = text;
        ASSERT_TRUE(countPrefixRuns(*s, ui, t));
        ASSERT_TRUE(substituteDigitsAndChecksum(*s, ui, t, kKeyLength));
        ASSERT_TRUE(undoChecksumAndDigits(*s, ui, t));
        ASSERT_TRUE(expandCountPrefixRuns(*s, ui, t));
        EXPECT_EQ(t, text);
    }
}

} // namespace
} // namespace korimaru::testing

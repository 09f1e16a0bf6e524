// The code alphabets A-D (codes/CodeAlphabets.h, codes/FourDigitCodes.h): the
// code tables as the positional reading of the character lists, the routing
// of groups to the eight members, the decoder's and the encoder's worked
// cases, the tail rule, the two encoder paths, pumps and stops, and the round
// trip over digit texts of every length and texts ending in every code.

#include "codes/CodeAlphabets.h"
#include "codes/FourDigitCodes.h"
#include "runtime/Check.h"
#include "support/CodesSession.h"
#include "support/FakeUi.h"
#include "unit/RaisedKind.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace korimaru {
namespace {

using testing::FakeUi;

constexpr CodeAlphabet kAlphabets[] = {CodeAlphabet::A, CodeAlphabet::B, CodeAlphabet::C,
                                       CodeAlphabet::D};

const char* nameOf(CodeAlphabet a) {
    static constexpr const char* kNames[] = {"A", "B", "C", "D"};
    return kNames[static_cast<int>(a)];
}

class CodeAlphabets : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = testing::codesSession();
    FakeUi ui;

    const Text& list(CodeAlphabet a) const { return alphabetList(s->Tables, a).Items; }
    // The character of code k.
    Text ch(CodeAlphabet a, int k) const { return Text(1, list(a)[static_cast<size_t>(k)]); }
    Text decode(CodeAlphabet a, const Text& digits) { return DigitsToText(*s, ui, a, digits); }
    Text encode(CodeAlphabet a, const Text& text) { return TextToDigits(*s, ui, a, text); }
};

Text code4(int k) {
    Text out;
    appendFourDigitCode(out, k);
    return out;
}

Text randomDigits(std::mt19937& rng, size_t n) {
    Text t;
    for (size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(u'0' + rng() % 10);
    }
    return t;
}

// ---------------------------------------------------------------------------
// The code form and the members

TEST(FourDigitCodes, CodesAreWrittenAsThePatternWritesThem) {
    EXPECT_EQ(code4(0), u"0000");
    EXPECT_EQ(code4(42), u"0042");
    EXPECT_EQ(code4(9999), u"9999");
    EXPECT_EQ(code4(10000), u"10000");
    EXPECT_EQ(code4(14479), u"14479");
    EXPECT_EQ(code4(-1), u"-0001"); // a character that is not in the list
}

TEST(FourDigitCodes, GroupsAreRoutedToTheMemberOfTheirRange) {
    const std::pair<double, int> cases[] = {
        {-123, 1}, {0, 1},    {1250, 1}, {1251, 2}, {2500, 2}, {2501, 3},
        {3750, 3}, {3751, 4}, {5000, 4}, {5001, 5}, {6250, 5}, {6251, 6},
        {7500, 6}, {7501, 7}, {8750, 7}, {8751, 8}, {9999, 8}, {1250.5, 2},
    };
    for (const auto& [v, member] : cases) {
        EXPECT_EQ(CodeTableMember(v), member) << v;
    }
}

TEST_F(CodeAlphabets, EachMemberAnswersItsOwnCodesAndReturnsEverythingElse) {
    const CharList& a = alphabetList(s->Tables, CodeAlphabet::A);
    // Every code, through the member its value routes it to: one character for
    // 0000-7239, a space and the character of code - 7240 from 7240 on.
    for (int k = 0; k <= 9999; ++k) {
        const Text got = AlphabetCodeToChar(a, CodeTableMember(k), code4(k));
        const Text want = k < 7240 ? ch(CodeAlphabet::A, k) : u" " + ch(CodeAlphabet::A, k - 7240);
        ASSERT_EQ(got, want) << k;
    }
    const std::pair<int, Text> others[] = {
        {1, u"1251"},  {2, u"1250"},     {6, u"6250"}, {6, u"7501"},  {7, u"7500"},
        {8, u"8750"},  {1, u""},         {1, u"123"},  {1, u"01234"}, {6, u" 6251"},
        {6, u"6251 "}, {1, u"１２３４"}, {1, u"-123"}, {1, u"12ab"},
    };
    for (const auto& [member, text] : others) {
        EXPECT_EQ(AlphabetCodeToChar(a, member, text), text) << member;
    }
    EXPECT_EQ(AlphabetCodeToChar(a, 6, u"6251"), ch(CodeAlphabet::A, 6251));
    EXPECT_EQ(AlphabetCodeToChar(a, 6, u"7239"), ch(CodeAlphabet::A, 7239));
    EXPECT_EQ(AlphabetCodeToChar(a, 6, u"7500"), u" " + ch(CodeAlphabet::A, 260));
}

TEST(FourDigitCodesNoTables, AnAlphabetBeforeStartUpBuiltItsListIsAnInternalFault) {
    const CharList empty;
    EXPECT_THROW(AlphabetCodeToChar(empty, 1, u"0000"), InternalFault);
}

TEST_F(CodeAlphabets, EveryCodeGivesADifferentCharacterInAlphabetsAAndB) {
    // The lists' own validator checks it position by position; here through
    // the decoders, for all 10,000 codes (space codes inherit it).
    for (int k = 0; k <= 9999; ++k) {
        ASSERT_NE(decode(CodeAlphabet::A, code4(k)), decode(CodeAlphabet::B, code4(k))) << k;
    }
}

// ---------------------------------------------------------------------------
// The decoder

struct DecoderCase {
    Text digits;
    std::function<Text(const std::function<Text(int)>&)> want; // given "the character of code k"
};

TEST_F(CodeAlphabets, DecoderCases) {
    using C = const std::function<Text(int)>&;
    const DecoderCase cases[] = {
        {u"", [](C) { return Text(); }},
        {u"7", [](C) { return Text(u"7"); }},
        {u"42", [](C) { return Text(u"42"); }},
        {u"123", [](C) { return Text(u"123"); }},
        {u"1234567", [](C x) { return x(1234) + u"567"; }},
        {u"12345", [](C x) { return x(1234) + u"5"; }},
        {u"00001", [](C x) { return x(0) + u"1"; }},
        {u"00000000", [](C x) { return x(0) + x(0); }},
        {u"123456789", [](C x) { return x(1234) + x(5678) + u"9"; }},
        {u"7239", [](C x) { return x(7239); }},
        {u"7240", [](C x) { return u" " + x(0); }},
        {u"7500", [](C x) { return u" " + x(260); }},
        {u"7501", [](C x) { return u" " + x(261); }},
        {u"8750", [](C x) { return u" " + x(1510); }},
        {u"8751", [](C x) { return u" " + x(1511); }},
        {u"9999", [](C x) { return u" " + x(2759); }},
        {u"1250"
         u"1251"
         u"6250"
         u"6251",
         [](C x) { return x(1250) + x(1251) + x(6250) + x(6251); }},
        // Groups that are no codes stand unchanged in their place.
        {u"12ab", [](C) { return Text(u"12ab"); }},
        {u"0012"
         u"12ab",
         [](C x) { return x(12) + u"12ab"; }},
        {u"0001"
         u"-123"
         u"0002",
         [](C x) { return x(1) + u"-123" + x(2); }},
        {u"0001"
         u" 123"
         u"12.5"
         u"1e3x",
         [](C x) { return x(1) + u" 12312.51e3x"; }},
        {u"１２３４"
         u"0003",
         [](C x) { return u"１２３４" + x(3); }},
    };
    for (CodeAlphabet a : kAlphabets) {
        const auto x = [&](int k) { return ch(a, k); };
        for (const DecoderCase& c : cases) {
            EXPECT_EQ(decode(a, c.digits), c.want(x)) << nameOf(a) << " " << toUtf8(c.digits);
        }
    }
}

TEST_F(CodeAlphabets, DecoderPumpsOncePerGroupAndIgnoresTheStopFlags) {
    const Text digits = u"000100020003000412";
    ui.atPump(1, [&] { s->AbortOrError = true; });
    s->QuitRequested = true;
    const Text got = decode(CodeAlphabet::C, digits);
    EXPECT_EQ(got, ch(CodeAlphabet::C, 1) + ch(CodeAlphabet::C, 2) + ch(CodeAlphabet::C, 3) +
                       ch(CodeAlphabet::C, 4) + u"12");
    EXPECT_EQ(ui.pumpCount(), 4u);
}

// ---------------------------------------------------------------------------
// The encoder

TEST_F(CodeAlphabets, EncoderCases) {
    for (CodeAlphabet a : kAlphabets) {
        const auto x = [&](int k) { return ch(a, k); };
        const std::pair<Text, Text> cases[] = {
            {u"507", u"507"}, // all tail
            {x(10) + x(20), code4(10) + code4(20)},
            {x(10) + x(20) + u"7", code4(10) + code4(20) + u"7"},
            {x(10) + x(20) + u"57", code4(10) + code4(20) + u"57"},
            {x(10) + u"5" + x(20) + u"7", code4(10) + u"5" + x(20) + u"7"},
            {x(10) + u"123", code4(10) + u"123"}, // three digits at most
            {x(10) + u"1234", code4(10) + code4(-1) + u"234"},
            {x(10) + u"5 7", code4(10) + u"5 7"}, // digit, anything, digit
            {x(7239), code4(7239)},               // one character that is no digit
            // Space codes.
            {u" " + x(0), u"7240"},
            {u" " + x(2759), u"9999"},
            {x(5) + u" " + x(260), code4(5) + u"7500"},
            {x(5) + u"  " + x(261), code4(5) + u"7501"}, // spaces in a row act as one
            {x(5) + u" ", code4(5)},                     // a trailing space vanishes
            {u"   ", u""},
            {u" " + x(3000), u"10240"}, // no code has this: five digits
            {u" " + x(7239), u"14479"},
            // A character that is not in the list: "-0001", or nothing after a space.
            {x(1) + u"A" + x(2), code4(1) + u"-0001" + code4(2)},
            {x(1) + u" A" + x(2), code4(1) + u"7242"}, // nothing, and the mark carries over
            {x(1) + u"A " + x(2), code4(1) + u"7242"},
            // A full-width digit is a character of the set, not a carried digit.
            {x(2) + u"０", code4(2) + code4(alphabetList(s->Tables, a).indexOf(u'０'))},
        };
        for (const auto& [text, want] : cases) {
            EXPECT_EQ(encode(a, text), want) << nameOf(a) << " " << toUtf8(text);
        }
    }
}

TEST_F(CodeAlphabets, EncoderRaisesWhereTheTailTestReadsBeforeTheStart) {
    const Text letter = ch(CodeAlphabet::A, 100);
    for (const Text& t : {Text(), Text(u"5"), Text(u"57"), letter + u"5", Text(u" 5")}) {
        EXPECT_EQ(testing::raisedKind([&] { encode(CodeAlphabet::A, t); }),
                  ErrorKind::InvalidArgument)
            << toUtf8(t);
    }
    EXPECT_EQ(encode(CodeAlphabet::A, letter), code4(100)); // short, but no digit at the end
    EXPECT_EQ(encode(CodeAlphabet::A, letter + letter), code4(100) + code4(100));
}

TEST_F(CodeAlphabets, ALeadingSpaceAddsSpaceBaseToTheFirstCode) {
    for (CodeAlphabet a : kAlphabets) {
        Text plain;
        for (int k : {17, 2759, 4000, 9}) {
            plain += ch(a, k);
        }
        const Text codes = encode(a, plain);
        EXPECT_EQ(encode(a, u" " + plain), u"7257" + codes.substr(4)) << nameOf(a);
    }
}

TEST_F(CodeAlphabets, EncoderCodesTheFirstCharacterThenStops) {
    const Text x1 = ch(CodeAlphabet::B, 1);
    const Text x2 = ch(CodeAlphabet::B, 2);
    s->AbortOrError = true;
    EXPECT_EQ(encode(CodeAlphabet::B, x1 + x2 + x2 + u"12"), code4(1) + u"12");
    EXPECT_EQ(encode(CodeAlphabet::B, u" " + x1 + u" " + x2 + u"7"), u"7");
    s->AbortOrError = false;
    s->QuitRequested = true;
    EXPECT_EQ(encode(CodeAlphabet::B, x2 + u" " + x1), code4(2));
}

TEST_F(CodeAlphabets, EncoderStopsAfterTheCharacterInWhoseTurnTheStopCame) {
    Text text;
    for (int k = 0; k < 10; ++k) {
        text += ch(CodeAlphabet::D, k);
    }
    // String path: one pump per character; a stop at the third character's
    // pump ends the work once that character is coded.
    ui.atPump(3, [&] { s->AbortOrError = true; });
    EXPECT_EQ(encode(CodeAlphabet::D, text + u"9"), code4(0) + code4(1) + code4(2) + u"9");
    EXPECT_EQ(ui.pumpCount(), 3u);
}

// One pump per character; on the list-box path (the text holds a space) each
// character that is no space is then looked up by a scan that pumps before
// every item it reads: up to the item found, or the whole list for a
// character the list does not hold. The stop flags are tested only after a
// character, never inside its scan.
TEST_F(CodeAlphabets, EncoderPumpsOncePerCharacterAndOncePerItemItsScanReads) {
    for (const CodeAlphabet a : kAlphabets) {
        SCOPED_TRACE(nameOf(a));
        const Text x = ch(a, 7);
        FakeUi plain;
        TextToDigits(*s, plain, a, x + x + x + u"12");
        EXPECT_EQ(plain.pumpCount(), 3u); // the list-string path: no scan
        FakeUi spaced;
        TextToDigits(*s, spaced, a, x + u" " + x + x + u"12");
        EXPECT_EQ(spaced.pumpCount(), 4u + 3u * 8u);
        ASSERT_EQ(alphabetList(s->Tables, a).indexOf(u'\t'), -1);
        FakeUi missing;
        TextToDigits(*s, missing, a, u" \t");
        EXPECT_EQ(missing.pumpCount(), 2u + list(a).size());

        // A stop in the middle of a scan: that character is still coded,
        // the next one is not.
        FakeUi stopUi;
        stopUi.atPump(50, [&] { s->AbortOrError = true; });
        EXPECT_EQ(TextToDigits(*s, stopUi, a, u" " + ch(a, 100) + ch(a, 3) + u"9"),
                  code4(7240 + 100) + u"9");
        EXPECT_EQ(stopUi.pumpCount(), 1u + 1u + 101u);
        s->AbortOrError = false;
    }
}

// ---------------------------------------------------------------------------
// Round trips

// What the encoder gives back for a digit text the decoder coded: the text
// itself, except that texts of 0-2 digits, and five digits whose group is a
// single code, decode to a text of one or two characters ending in a digit,
// which raises.
bool raisesBack(const Text& digits) {
    const size_t n = digits.size();
    return n < 3 || (n == 5 && std::stoi(toUtf8(digits.substr(0, 4))) < 7240);
}

TEST_F(CodeAlphabets, EveryDigitTextOfLength0To2000ComesBack) {
    std::mt19937 rng(16);
    for (CodeAlphabet a : kAlphabets) {
        for (size_t n = 0; n <= 2000; ++n) {
            const Text digits = randomDigits(rng, n);
            const Text coded = decode(a, digits);
            if (raisesBack(digits)) {
                EXPECT_EQ(testing::raisedKind([&] { encode(a, coded); }),
                          ErrorKind::InvalidArgument)
                    << nameOf(a) << " " << toUtf8(digits);
                continue;
            }
            ASSERT_EQ(encode(a, coded), digits) << nameOf(a) << " " << toUtf8(digits);
        }
    }
}

// The tail rule finds the decoder's tail whatever code ends the text: no
// code's text ends in an ASCII digit, since CodeCharSet holds none. Every one
// of the 10,000 codes as the last group, before tails of 0-3 digits, after
// a single code and after a space code.
TEST_F(CodeAlphabets, TextsEndingInEveryCodeComeBack) {
    const Text tails[] = {u"", u"0", u"90", u"099"};
    const Text leads[] = {u"0042", u"9123"};
    for (CodeAlphabet a : kAlphabets) {
        for (int k = 0; k <= 9999; ++k) {
            for (const Text& lead : leads) {
                for (const Text& tail : tails) {
                    const Text digits = lead + code4(k) + tail;
                    ASSERT_EQ(encode(a, decode(a, digits)), digits) << nameOf(a);
                }
            }
        }
    }
}

// Why CodeCharSet holds no ASCII digit: with one in an alphabet, a text whose
// last code is that digit's loses the code to the tail rule.
TEST_F(CodeAlphabets, AnAsciiDigitInTheListWouldBreakTheRoundTrip) {
    Text items = list(CodeAlphabet::A);
    items[5] = u'7';
    s->Tables.CharListA.assign(items);
    const Text digits = u"004200430005";
    EXPECT_EQ(decode(CodeAlphabet::A, digits),
              ch(CodeAlphabet::A, 42) + ch(CodeAlphabet::A, 43) + u"7");
    EXPECT_EQ(encode(CodeAlphabet::A, decode(CodeAlphabet::A, digits)), u"004200437");
}

TEST_F(CodeAlphabets, TheFourAlphabetsCodeDifferently) {
    std::mt19937 rng(4);
    const Text digits = randomDigits(rng, 400);
    for (CodeAlphabet a : kAlphabets) {
        for (CodeAlphabet b : kAlphabets) {
            if (a != b) {
                EXPECT_NE(decode(a, digits), decode(b, digits));
                EXPECT_NE(encode(b, decode(a, digits)), digits);
            }
        }
    }
}

} // namespace
} // namespace korimaru

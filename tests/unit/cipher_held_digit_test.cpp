// The cores' code-table step: the held digit and its letter around
// EncodeByCodeTables on the encrypt road, the letter read and
// DecodeByCodeTables on the decrypt road (cipher/encode/HeldDigitCoding.h,
// cipher/decode/HeldDigitDecoding.h), and the walk values that keep a held
// digit from being lost or a digit from being added.

#include "cipher/decode/HeldDigitDecoding.h"
#include "cipher/encode/HeldDigitCoding.h"
#include "cipher/generated/HeldDigitWalks.h"
#include "codes/generated/CipherAlphabet.h"
#include "codes/generated/CodeTableWalks.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace korimaru::testing {
namespace {

const Text kLetters = u"abcdefghij";

struct Letter {
    char16_t letter;
    const WalkDef* encryptValue;
    const WalkDef* decryptDigit;
};

const std::array<Letter, 10> kLetterWalks = {{
    {u'a', &kWalkHeldLetterValue_a, &kWalkHeldLetterDigit_a},
    {u'b', &kWalkHeldLetterValue_b, &kWalkHeldLetterDigit_b},
    {u'c', &kWalkHeldLetterValue_c, &kWalkHeldLetterDigit_c},
    {u'd', &kWalkHeldLetterValue_d, &kWalkHeldLetterDigit_d},
    {u'e', &kWalkHeldLetterValue_e, &kWalkHeldLetterDigit_e},
    {u'f', &kWalkHeldLetterValue_f, &kWalkHeldLetterDigit_f},
    {u'g', &kWalkHeldLetterValue_g, &kWalkHeldLetterDigit_g},
    {u'h', &kWalkHeldLetterValue_h, &kWalkHeldLetterDigit_h},
    {u'i', &kWalkHeldLetterValue_i, &kWalkHeldLetterDigit_i},
    {u'j', &kWalkHeldLetterValue_j, &kWalkHeldLetterDigit_j},
}};

// The walks as the stages read them, checked against the rules that make the
// letter stand for the held digit and nothing else.
TEST(HeldDigit, TheWalksHoldOneDigitAndGiveEveryDigitItsOwnLetter) {
    auto s = coreSession();
    const int32_t none = 8 * s->walkInt32(kWalkHeldDefaultSource) - 4;
    EXPECT_TRUE(none > 9 && none <= 255) << none; // "nothing held" is no digit
    EXPECT_LT(s->walkInt32(kWalkHeldGate), 7);
    // The coders' own two-digit unit.
    EXPECT_EQ(s->walkInt32(kWalkHeldModulus), s->walkInt32(kWalkEncodeTableStep));
    EXPECT_EQ(s->walkInt32(kWalkHeldModulus), s->walkInt32(kWalkEncodeTableUnit));
    EXPECT_EQ(s->walkInt32(kWalkHeldRemainder), 0);
    EXPECT_EQ(s->walkInt32(kWalkHeldReadLength), 1);
    EXPECT_EQ(s->walkInt32(kWalkHeldCutLength), 1);
    EXPECT_EQ(s->walkInt32(kWalkHeldLetterRead), 1);
    EXPECT_EQ(s->walkInt32(kWalkHeldLetterCut), 1);

    // The letter step runs exactly when a digit was held.
    const int32_t gateSum = s->walkInt32(kWalkHeldLetterGate1) +
                            s->walkInt32(kWalkHeldLetterGate2) + s->walkInt32(kWalkHeldLetterGate3);
    const int32_t gate4 = s->walkInt32(kWalkHeldLetterGate4);
    EXPECT_EQ(none + 1 - gate4, gateSum);
    for (int held = 0; held <= 9; ++held) {
        EXPECT_NE(held + 1 - gate4, gateSum) << held;
    }

    // The guards let every letter be taken; each digit has one letter, and
    // the decrypt side reads back the digit the encrypt side compared with.
    EXPECT_EQ(s->walkInt32(kWalkHeldGuardC), 1);
    EXPECT_EQ(s->walkInt32(kWalkHeldGuardA), 1);
    EXPECT_NE(s->walkInt32(kWalkHeldGuardB), 1);
    EXPECT_NE(s->walkInt32(kWalkHeldGuardD), 1);
    std::set<int32_t> values;
    for (const Letter& l : kLetterWalks) {
        const int32_t v = s->walkInt32(*l.encryptValue);
        EXPECT_TRUE(v >= 0 && v <= 9) << char(l.letter);
        EXPECT_EQ(s->walkInt32(*l.decryptDigit), v) << char(l.letter);
        values.insert(v);
    }
    EXPECT_EQ(values.size(), 10u);
}

TEST(HeldDigit, RandomDigitTextsComeBackUnderEveryKindOfTableNumber) {
    std::mt19937 rng(131);
    for (int coreKeyByte : {0, 9, 57, 120, 190, 199}) {
        for (int i = 0; i < 12; ++i) {
            auto s = coreSession();
            FakeUi ui;
            const int n = i < 2 ? i : std::uniform_int_distribution<int>(2, 400)(rng);
            const Text digits = randomDigits(rng, n);
            Text t = digits;
            s->CodeTableNo = 7;
            ASSERT_TRUE(heldDigitCoding(*s, ui, t, static_cast<uint8_t>(coreKeyByte)));
            EXPECT_EQ(s->CodeTableNo, coreKeyByte);
            // Half as many characters, and a letter behind them exactly when
            // the text was odd; nothing else is a letter.
            ASSERT_EQ(len(t), n / 2 + n % 2) << n;
            for (int k = 0; k < n / 2; ++k) {
                EXPECT_NE(CipherAlphabet.find(t[static_cast<size_t>(k)]), Text::npos);
            }
            if (n % 2 == 1) {
                EXPECT_NE(kLetters.find(t.back()), Text::npos);
            }
            s->CodeTableNo = 3;
            ASSERT_TRUE(heldDigitDecoding(*s, ui, t, static_cast<uint8_t>(coreKeyByte)));
            EXPECT_EQ(s->CodeTableNo, coreKeyByte);
            EXPECT_EQ(t, digits) << coreKeyByte << " " << n;
        }
    }
}

TEST(HeldDigit, EachHeldDigitHasItsOwnLetterAndComesBackLast) {
    auto s = coreSession();
    FakeUi ui;
    std::set<char16_t> letters;
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const Text digits = Text(u"4711") + d;
        Text t = digits;
        ASSERT_TRUE(heldDigitCoding(*s, ui, t, 42));
        ASSERT_EQ(len(t), 3);
        letters.insert(t.back());
        ASSERT_TRUE(heldDigitDecoding(*s, ui, t, 42));
        EXPECT_EQ(t, digits);
    }
    EXPECT_EQ(letters, std::set<char16_t>(kLetters.begin(), kLetters.end()));
}

// Texts the encrypt core does not write: only the last character is read and
// cut, a letter elsewhere goes to the decoder (which has no character for it),
// and upper-case letters are no held-digit letters.
TEST(HeldDigit, TheLetterReadTakesOnlyTheLastCharacter) {
    auto s = coreSession();
    FakeUi ui;
    Text pair = u"1234";
    ASSERT_TRUE(heldDigitCoding(*s, ui, pair, 77)); // code("34"), code("12"): no letter
    ASSERT_EQ(len(pair), 2);
    const Text aDigit = numberText(s->walkInt32(kWalkHeldLetterDigit_a));
    struct Case {
        const char* what;
        Text input;
        Text output;
    };
    const Case cases[] = {
        {"a letter inside, none at the end: the last character comes back as it is", u"e" + pair,
         Text(u"34") + pair.back()},
        {"letters at several places: only the last is read", u"b" + pair + u"a", u"1234" + aDigit},
        {"no letter: nothing is read or cut", pair, u"1234"},
    };
    for (const Case& c : cases) {
        Text t = c.input;
        ASSERT_TRUE(heldDigitDecoding(*s, ui, t, 77)) << c.what;
        EXPECT_EQ(t, c.output) << c.what;
    }
    Text upper = pair + u"A";
    ASSERT_TRUE(heldDigitDecoding(*s, ui, upper, 77));
    EXPECT_EQ(upper.substr(upper.size() - 4), u"1234"); // "A" decoded in front, if at all
}

// A damaged or foreign text (characters outside the table, letters anywhere,
// the empty text) never trips an invariant check: what the decoder cannot map
// adds nothing, and the checks behind it tell the wrong key or damage.
TEST(HeldDigit, DamagedTextsNeverRaiseAnInternalFault) {
    std::mt19937 rng(6131);
    const Text pool = Text(CipherAlphabet) + u"abcdefghijABCJ漢字0123456789 -\r\n";
    for (int i = 0; i < 300; ++i) {
        auto s = coreSession();
        FakeUi ui;
        Text t;
        const int n = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int k = 0; k < n; ++k) {
            t += pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng)];
        }
        const Text input = t;
        try {
            heldDigitDecoding(*s, ui, t, static_cast<uint8_t>(rng() % 200));
        } catch (const InternalFault&) {
            ADD_FAILURE() << "an invariant check on a damaged text of " << input.size();
        }
    }
}

// On the encrypt road the coded length is an invariant: a text the road
// cannot produce (a character that is no ASCII digit) fails its check, so it
// never becomes a shown ciphertext.
TEST(HeldDigit, AnUncodableEncryptTextIsAnInternalFault) {
    auto s = coreSession();
    FakeUi ui;
    Text t = u"12x4";
    EXPECT_THROW(heldDigitCoding(*s, ui, t, 5), InternalFault);
}

TEST(HeldDigit, AStopEndsEitherSideBeforeItsText) {
    const Text digits = u"31415926535";
    {
        auto s = coreSession();
        FakeUi ui;
        ui.atPump(3, [&] { s->AbortOrError = true; }); // in the coder's warm-up
        Text t = digits;
        EXPECT_FALSE(heldDigitCoding(*s, ui, t, 11));
    }
    auto s = coreSession();
    FakeUi ui;
    Text coded = digits;
    ASSERT_TRUE(heldDigitCoding(*s, ui, coded, 11));
    {
        // A flag already set when the letter is cut: the stop test after it.
        auto stopped = coreSession();
        stopped->QuitRequested = true;
        FakeUi quiet;
        Text t = coded;
        EXPECT_FALSE(heldDigitDecoding(*stopped, quiet, t, 11));
        EXPECT_EQ(quiet.pumpCount(), 0u);
    }
    FakeUi later;
    later.atPump(14, [&] {
        s->UserStop = true;
        s->AbortOrError = true;
    });
    Text t = coded;
    EXPECT_FALSE(heldDigitDecoding(*s, later, t, 11));
}

} // namespace
} // namespace korimaru::testing

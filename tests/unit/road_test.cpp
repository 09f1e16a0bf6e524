// The whole road as it stands (src/core/Road.h): the strength letter in front
// of the text on encrypt, read back and removed on decrypt.

#include "core/Road.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"

#include <gtest/gtest.h>

namespace korimaru {
namespace {

// Drives encryptRoad and decryptRoad and the two strength mappings under them. On encrypt the
// strength becomes one letter put in front of an otherwise unchanged text; on decrypt that letter
// is taken off and turned back into a strength. Both directions leave the strength they used in
// Session::StrengthLevel, which the tests read after the call. Bad input, a strength outside 0 to
// 4 or an empty cipher text, has to raise InvalidArgument.
TEST(Road, StrengthLetters) {
    EXPECT_EQ(strengthLetter(1), u'I');
    EXPECT_EQ(strengthLetter(2), u'k');
    EXPECT_EQ(strengthLetter(3), u'Z');
    EXPECT_EQ(strengthLetter(4), u'q');
    EXPECT_EQ(strengthOfLetter(u'I'), 1);
    EXPECT_EQ(strengthOfLetter(u'k'), 2);
    EXPECT_EQ(strengthOfLetter(u'Z'), 3);
    EXPECT_EQ(strengthOfLetter(u'q'), 4);
    // Exact comparison; any other character stands for 4.
    EXPECT_EQ(strengthOfLetter(u'i'), 4);
    EXPECT_EQ(strengthOfLetter(u'K'), 4);
    EXPECT_EQ(strengthOfLetter(u'z'), 4);
    EXPECT_EQ(strengthOfLetter(u'Ｉ'), 4);
    EXPECT_EQ(strengthOfLetter(u'漢'), 4);
}

TEST(Road, EncryptPutsTheStrengthLetterInFront) {
    const Text plain = u"漢字かな\r\nABC";
    const char16_t letters[] = {u'I', u'k', u'Z', u'q'};
    for (int strength = 1; strength <= 4; ++strength) {
        Session s;
        const Text cipher = encryptRoad(s, plain, u"key code", strength);
        EXPECT_EQ(cipher, Text(1, letters[strength - 1]) + plain);
        EXPECT_EQ(s.StrengthLevel, strength);
        EXPECT_FALSE(s.stopRequested());
    }
}

TEST(Road, EncryptTakesStrengthZeroAsOne) {
    Session s;
    EXPECT_EQ(encryptRoad(s, u"abcdefg", u"key code", 0), u"Iabcdefg");
    EXPECT_EQ(s.StrengthLevel, 1);
}

TEST(Road, EncryptRefusesAStrengthOutsideZeroToFour) {
    Session s;
    for (int strength : {-1, 5, 256}) {
        try {
            encryptRoad(s, u"abcdefg", u"key code", strength);
            // ADD_FAILURE records the miss without leaving the test, so the remaining strengths
            // are still tried.
            ADD_FAILURE() << "strength " << strength << " accepted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        }
    }
}

TEST(Road, DecryptReadsTheStrengthLetterBack) {
    for (int strength = 1; strength <= 4; ++strength) {
        Session e, d;
        const Text plain = u"\u3000plain text ＡＢＣ\r\n";
        // 9 is no valid strength, so the check below passes only if decryptRoad overwrites the
        // level with the one it read.
        d.StrengthLevel = 9;
        EXPECT_EQ(decryptRoad(d, encryptRoad(e, plain, u"key code", strength), u"key code"), plain);
        EXPECT_EQ(d.StrengthLevel, strength);
    }
}

TEST(Road, DecryptTakesAnyOtherFirstCharacterForFour) {
    Session s;
    EXPECT_EQ(decryptRoad(s, u"xabc", u"key code"), u"abc");
    EXPECT_EQ(s.StrengthLevel, 4);
    // A letter with nothing after it is a complete cipher of the empty text; only a missing letter
    // is an error.
    EXPECT_EQ(decryptRoad(s, u"I", u"key code"), u"");
    EXPECT_EQ(s.StrengthLevel, 1);
}

TEST(Road, DecryptOfTheEmptyTextRaises) {
    Session s;
    try {
        decryptRoad(s, u"", u"key code");
        ADD_FAILURE() << "the empty text was accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
    }
}

} // namespace
} // namespace korimaru

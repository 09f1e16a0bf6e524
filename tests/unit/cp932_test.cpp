/*
 * Checks the conversions between UTF-16 text and CP932 bytes: the strict ones return no value for
 * what they cannot map, while the lenient decoder puts U+FFFD in its place and carries on.
 */
#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace korimaru;

TEST(Cp932, RoundTripsJapaneseText) {
    const Text text = u"暗号化ｱｲｳABC１２３\r\n";
    auto bytes = toCp932(text);
    ASSERT_TRUE(bytes.has_value());
    // The literal is split before ABC because a hex escape takes in every hex digit that follows,
    // so \xb3ABC would be read as one escape.
    EXPECT_EQ(std::string("\x88\xc3\x8d\x86\x89\xbb\xb1\xb2\xb3"
                          "ABC\x82\x50\x82\x51\x82\x52\r\n"),
              *bytes);
    EXPECT_EQ(text, fromCp932(*bytes));
    EXPECT_EQ(text, fromCp932Lenient(*bytes));
}

TEST(Cp932, RefusesWhatItCannotMap) {
    EXPECT_FALSE(toCp932(u"\U0001F600").has_value()); // outside the code page
    EXPECT_FALSE(fromCp932("\x82").has_value());      // a lead byte with no trail byte
}

// Lenient decoding: one U+FFFD for each invalid sequence, everything around it
// kept, and ASCII after a broken lead byte never swallowed.
TEST(Cp932, LenientDecodingReplacesEachInvalidSequenceOnce) {
    const std::string nihon = toCp932(u"日本").value();
    struct Case {
        const char* name;
        std::string bytes;
        Text text;
    };
    // After the lead byte 0x85, a high trail byte goes into the same U+FFFD, but an ASCII one is
    // read again: 0x85 0x80 gives one character, 0x85 0x40 gives two.
    const Case cases[] = {
        {"no character on its own",
         "A\x80"
         "B\xA0"
         "C",
         u"A\uFFFDB\uFFFDC"},
        {"three such bytes in a row", "\xFD\xFE\xFF", u"\uFFFD\uFFFD\uFFFD"},
        {"lead byte at the end", nihon + "\x82", u"日本\uFFFD"},
        {"lead byte before a tag", "\x82<BODY>", u"\uFFFD<BODY>"},
        {"unmapped pair, ASCII trail read again", "\x85\x40x", u"\uFFFD@x"},
        {"unmapped pair, ASCII letter kept", "\x85Urgency", u"\uFFFDUrgency"},
        {"unmapped pair of two high bytes", "\x85\x80" + nihon, u"\uFFFD日本"},
        {"valid text around", nihon + "\x80" + nihon, u"日本\uFFFD日本"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromCp932Lenient(c.bytes), c.text);
    }
}

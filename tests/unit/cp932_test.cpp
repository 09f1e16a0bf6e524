#include "platform/Cp932.h"

#include <gtest/gtest.h>

using namespace korimaru;

TEST(Cp932, RoundTripsJapaneseText) {
    const Text text = u"暗号化ｱｲｳABC１２３\r\n";
    auto bytes = toCp932(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string("\x88\xc3\x8d\x86\x89\xbb\xb1\xb2\xb3"
                          "ABC\x82\x50\x82\x51\x82\x52\r\n"),
              *bytes);
    EXPECT_EQ(text, fromCp932(*bytes));
}

TEST(Cp932, RefusesWhatItCannotMap) {
    EXPECT_FALSE(toCp932(u"\U0001F600").has_value()); // outside the code page
    EXPECT_FALSE(fromCp932("\x82").has_value());      // a lead byte with no trail byte
}

// Wiping key material: the characters are overwritten in the text's own
// buffer, up to its capacity, before the text is emptied.

#include "runtime/Wipe.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace korimaru {
namespace {

bool allZero(const Text& t) {
    return std::all_of(t.begin(), t.end(), [](char16_t c) { return c == u'\0'; });
}

// Short texts live inside the string object, long ones on the heap: both are
// overwritten where they are.
TEST(Wipe, OverwriteZeroesTheWholeBufferInPlace) {
    for (const Text& secret : {Text(u"key"), Text(u"a key code of thirty-eight characters!")}) {
        Text t = secret;
        const char16_t* buffer = t.data();
        const std::size_t capacity = t.capacity();
        overwrite(t);
        EXPECT_EQ(t.data(), buffer);
        EXPECT_EQ(t.size(), capacity);
        EXPECT_TRUE(allZero(t)) << toUtf8(secret);
    }
}

// What a text held before it was shortened (or cleared) is still in its
// buffer; the overwrite reaches it too.
TEST(Wipe, OverwriteReachesWhatAShortenedTextLeftBehind) {
    Text t = u"0123456789012345678901234567890123456789";
    const std::size_t capacity = t.capacity();
    t.resize(3);
    overwrite(t);
    EXPECT_EQ(t.size(), capacity);
    EXPECT_TRUE(allZero(t));

    Text cleared = u"0123456789012345678901234567890123456789";
    cleared.clear();
    overwrite(cleared);
    EXPECT_GE(cleared.size(), 40u);
    EXPECT_TRUE(allZero(cleared));
}

TEST(Wipe, WipeEmptiesTheTextAndKeepsItsBuffer) {
    Text t = u"0123456789012345678901234567890123456789";
    const char16_t* buffer = t.data();
    const std::size_t capacity = t.capacity();
    wipe(t);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.data(), buffer);
    EXPECT_EQ(t.capacity(), capacity);

    FixedText<5> five(u"12345");
    wipe(five);
    EXPECT_EQ(five.text(), u"     ");
}

} // namespace
} // namespace korimaru

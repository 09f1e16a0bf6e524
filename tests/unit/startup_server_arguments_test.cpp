// The local start-up server's command line: what it accepts, and that every
// mistake (a Date shift that would overflow the time arithmetic, a page text
// that is not UTF-8 or that Shift-JIS cannot hold) is refused with a message
// naming it.

#include "ServerArguments.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace korimaru::startup_server;

TEST(StartupServerArguments, ValuesAreReadWhole) {
    std::string error;
    const auto parsed =
        parseServerArguments({"--port", "8080", "--port-file", "p.txt", "--notice", "A<BR>B",
                              "--stop-code", "STOP123", "--encoding", "utf-8"},
                             error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->port, 8080);
    EXPECT_EQ(parsed->portFile, "p.txt");
    EXPECT_EQ(parsed->options.notice, "A<BR>B");
    EXPECT_EQ(parsed->options.stopCode, "STOP123");
    EXPECT_EQ(parsed->options.encoding, PageEncoding::Utf8);
    EXPECT_FALSE(parsed->help);
    // A character Shift-JIS lacks is fine in a page that goes out in UTF-8,
    // whichever of the two options comes first.
    ASSERT_TRUE(parseServerArguments({"--notice", "€😀", "--encoding", "utf-8"}, error)) << error;
    ASSERT_TRUE(parseServerArguments({"--help"}, error));
    EXPECT_TRUE(parseServerArguments({"--help"}, error)->help);
}

// An empty notice is a notice: the page then ends with the notice marker and
// nothing after it, which korimaru reads as an empty notice. Without the option
// the page has no notice marker at all.
TEST(StartupServerArguments, EmptyNoticeEndsThePageWithTheMarker) {
    std::string error;
    const std::string marker = "korimaruお知らせ：";
    for (const char* encoding : {"shift_jis", "utf-8"}) {
        SCOPED_TRACE(encoding);
        const auto parsed = parseServerArguments(
            {"--notice", "", "--stop-code", "STOP123", "--encoding", encoding}, error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(parsed->options.notice, std::optional<std::string>(""));
        const std::string page = pageText(parsed->options);
        ASSERT_GE(page.size(), marker.size());
        EXPECT_EQ(page.substr(page.size() - marker.size()), marker);
        EXPECT_EQ(page.find(marker), page.size() - marker.size());
        // Still a page korimaru takes (it has its body tag), and the stop
        // marker comes before the notice.
        EXPECT_NE(page.find("<BODY>"), std::string::npos);
        EXPECT_LT(page.find("Urgency stop："), page.find(marker));
        EXPECT_TRUE(pageBytes(parsed->options));
    }
    const auto without = parseServerArguments({"--port", "0"}, error);
    ASSERT_TRUE(without) << error;
    EXPECT_FALSE(without->options.notice);
    EXPECT_EQ(pageText(without->options).find(marker), std::string::npos);
}

// The shift is taken up to a year either way; beyond it, and anything that is
// not a plain whole number, is refused (a huge value used to wrap around and
// put the Date header centuries off).
TEST(StartupServerArguments, DateShiftIsBoundedToAYear) {
    const std::string refusal = "--date-shift-minutes must be a whole number from -527040 to "
                                "527040 (a year), not ";
    struct Case {
        const char* value;
        std::optional<long long> minutes; // nullopt: refused
    };
    const Case cases[] = {
        {"0", 0},
        {"45", 45},
        {"-31", -31},
        {"527040", 527040},
        {"-527040", -527040},
        {"527041", std::nullopt},
        {"-527041", std::nullopt},
        {"99999999999999", std::nullopt},
        {"9223372036854775807", std::nullopt},
        {"-9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt}, // past every integer type
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
        {"--port", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        std::string error;
        const auto parsed = parseServerArguments({"--date-shift-minutes", k.value}, error);
        ASSERT_EQ(parsed.has_value(), k.minutes.has_value());
        if (k.minutes) {
            EXPECT_EQ(parsed->options.date.shift, std::chrono::minutes{*k.minutes});
        } else {
            EXPECT_EQ(error, refusal + "\"" + k.value + "\"");
        }
    }
}

TEST(StartupServerArguments, OtherMistakesAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--date-shift-minutes"}, "--date-shift-minutes needs a value"},
        {{"--port", "65536"}, "--port must be a whole number from 0 to 65535, not \"65536\""},
        {{"--port", "-1"}, "--port must be a whole number from 0 to 65535, not \"-1\""},
        {{"--encoding", "euc-jp"}, "--encoding must be shift_jis or utf-8, not \"euc-jp\""},
        {{"--verbose"}, "unknown option --verbose"},
        // The page's texts are named before the server tries to listen.
        {{"--notice", "A\xFF"},
         "--notice is not UTF-8: byte 2 (0xFF) does not start a well-formed character"},
        {{"--notice", "お\xE3\x81"},
         "--notice is not UTF-8: byte 4 (0xE3) does not start a well-formed character"},
        {{"--notice", "\xC0\xAF"}, // an overlong "/"
         "--notice is not UTF-8: byte 1 (0xC0) does not start a well-formed character"},
        {{"--notice", "A\xED\xA0\x80"}, // a surrogate
         "--notice is not UTF-8: byte 2 (0xED) does not start a well-formed character"},
        {{"--encoding", "utf-8", "--notice", "\x82\xA8"}, // お in Shift-JIS
         "--notice is not UTF-8: byte 1 (0x82) does not start a well-formed character"},
        {{"--notice", "お知らせ€"},
         "--notice holds \"€\" (U+20AC) at character 5, which Shift-JIS (code page 932) "
         "cannot hold (--encoding utf-8 can)"},
        {{"--notice", "A😀", "--encoding", "shift_jis"},
         "--notice holds \"😀\" (U+1F600) at character 2, which Shift-JIS (code page 932) "
         "cannot hold (--encoding utf-8 can)"},
        // An empty code would leave the page without a stop marker.
        {{"--stop-code", ""},
         "--stop-code must not be empty (leave the option out for a page without a stop "
         "marker)"},
        {{"--stop-code", "STOP\xFF"},
         "--stop-code is not UTF-8: byte 5 (0xFF) does not start a well-formed character"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.error);
        std::string error;
        EXPECT_FALSE(parseServerArguments(k.args, error));
        EXPECT_EQ(error, k.error);
    }
}

// The UTF-8 check at its edges: the shortest form only, nothing past U+10FFFF,
// every byte after the first a continuation byte, no lead byte past F4. A
// refusal names the byte where the ill-formed sequence starts, counted in
// bytes; the first well-formed character on the far side of each edge passes.
TEST(StartupServerArguments, PageTextMustBeWellFormedUtf8) {
    struct Case {
        const char* name;
        std::string text;
        size_t byte; // 0: accepted
    };
    const Case cases[] = {
        {"overlong three-byte form, lowest", "A\xE0\x80\x80", 2},
        {"overlong three-byte form, highest", "\xE0\x9F\xBF", 1},
        {"U+0800, the lowest three-byte character", "\xE0\xA0\x80", 0},
        {"past U+10FFFF, lowest", "\xF4\x90\x80\x80", 1},
        {"past U+10FFFF, highest", "\xE3\x81\x8A\xF4\xBF\xBF\xBF", 4},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 0},
        {"U+10000", "\xF0\x90\x80\x80", 0},
        {"bad third byte, ASCII", "\xE3\x81\x41", 1},
        {"bad third byte, a lead byte", "AB\xE3\x81\xE3\x81\x8A", 3},
        {"bad fourth byte, ASCII", "\xF0\x9F\x98\x41", 1},
        {"bad fourth byte, a lead byte", "\xE3\x81\x8A\xF0\x9F\x98\xC2", 4},
        {"fourth byte missing", "A\xF0\x9F\x98", 2},
        {"lead byte F5", "\xF5\x80\x80\x80", 1},
        {"lead byte F6", "A\xF6\x80\x80\x80", 2},
        {"lead byte F7", "\xF7\xBF\xBF\xBF", 1},
        {"lead byte F8", "\xF8\x88\x80\x80\x80", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string error;
        const auto parsed =
            parseServerArguments({"--encoding", "utf-8", "--notice", k.text}, error);
        if (k.byte == 0) {
            ASSERT_TRUE(parsed) << error;
            EXPECT_EQ(parsed->options.notice, k.text);
            continue;
        }
        EXPECT_FALSE(parsed);
        char lead[8];
        std::snprintf(lead, sizeof lead, "0x%02X", static_cast<unsigned char>(k.text[k.byte - 1]));
        EXPECT_EQ(error, "--notice is not UTF-8: byte " + std::to_string(k.byte) + " (" + lead +
                             ") does not start a well-formed character");
    }
}

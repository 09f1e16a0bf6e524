// The libcurl client on its own, against raw local servers: when it asks the
// caller's cancellation, and which response a headers-only request keeps.

#include "StartupFixture.h"
#include "support/CannedReplyServer.h"

#include <gtest/gtest.h>
#include <vector>

using namespace korimaru;
using namespace korimaru::testing;
using namespace std::chrono;

// A request whose server never answers ends once the caller cancels it, not at
// its time-out: the cancellation is asked at least every half second while no
// byte moves (the wait window's close box must act within that).
TEST(HttpClient, AsksTheCancellationWhileTheServerIsSilent) {
    SilentServer silent;
    HttpRequestOptions options{HttpTimeouts::all(milliseconds{20000}), true};
    std::vector<steady_clock::time_point> asked;
    const auto start = steady_clock::now();
    options.cancel = [&asked, start] {
        asked.push_back(steady_clock::now());
        return asked.back() - start >= milliseconds{600};
    };
    const HttpResponse r = CurlHttpClient().get(localAddress(silent.port(), "/"), options);
    const auto took = steady_clock::now() - start;
    EXPECT_FALSE(r.received);
    EXPECT_TRUE(r.cancelled);
    EXPECT_LT(took, seconds{3});
    ASSERT_GE(asked.size(), 2u);
    for (size_t k = 1; k < asked.size(); ++k) {
        EXPECT_LT(asked[k] - asked[k - 1], milliseconds{500})
            << "between asks " << k - 1 << ", " << k;
    }
}

// Interim responses (1xx) before the final one are not the response: a
// headers-only request goes on to the final headers and keeps those, however
// long the body after them would take.
TEST(HttpClient, HeadersOnlyRequestSkipsInterimResponses) {
    const std::string finalResponse = "HTTP/1.1 200 OK\r\n"
                                      "Date: " +
                                      std::string(AgreeingDate) +
                                      "\r\n"
                                      "Content-Type: text/html\r\n"
                                      "Content-Length: 100000\r\n\r\n"
                                      "<BODY>";
    struct Case {
        const char* name;
        std::string interim;
    };
    const Case cases[] = {
        {"103 Early Hints", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"},
        {"100 Continue", "HTTP/1.1 100 Continue\r\n\r\n"},
        {"two of them", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\n"
                        "Link: </a.css>; rel=preload\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CannedReplyServer server(c.interim + finalResponse);
        HttpRequestOptions options{HttpTimeouts::all(milliseconds{1000}), true};
        options.headersOnly = true;
        const auto start = steady_clock::now();
        const HttpResponse r = CurlHttpClient().get(localAddress(server.port(), "/"), options);
        EXPECT_LT(steady_clock::now() - start, seconds{1});
        EXPECT_TRUE(r.received) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Date"), AgreeingDate);
        EXPECT_EQ(r.header("Link"), std::nullopt);
        EXPECT_EQ(r.contentType, "text/html");
    }
}

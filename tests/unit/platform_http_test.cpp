// The libcurl client on its own, against raw local servers (plain HTTP, and
// HTTPS under an authority the test makes): when it asks the caller's
// cancellation, which response a headers-only request keeps, and which
// redirects it follows, how many, and within which time.

#include "SourceScan.h"
#include "StartupFixture.h"
#include "support/CannedReplyServer.h"
#include "support/TlsServer.h"

#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <dlfcn.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <string_view>
#include <vector>

using namespace korimaru;
using namespace korimaru::testing;
using namespace std::chrono;

namespace {

// A host name whose look-up hangs, as with a name server that never answers:
// for up to three seconds, or until the test lets it go.
constexpr std::string_view StalledHost = "korimaru.stalled-lookup.invalid";

struct StalledLookups {
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    std::atomic<int> started{0};
};

StalledLookups& stalledLookups() {
    static StalledLookups lookups;
    return lookups;
}

// Arms the hanging look-ups for one test and lets them go at its end, passed
// or failed (so that the test can run again in the same program).
struct StalledLookupRelease {
    StalledLookupRelease() {
        StalledLookups& lookups = stalledLookups();
        const std::lock_guard lock(lookups.mutex);
        lookups.free = false;
        lookups.started = 0;
    }
    StalledLookupRelease(const StalledLookupRelease&) = delete;
    StalledLookupRelease& operator=(const StalledLookupRelease&) = delete;
    ~StalledLookupRelease() {
        StalledLookups& lookups = stalledLookups();
        const std::lock_guard lock(lookups.mutex);
        lookups.free = true;
        lookups.released.notify_all();
    }
};

} // namespace

// The C library's look-up, taken over for this whole test program (libcurl's
// resolver thread calls this one): StalledHost hangs, every other name goes on
// to the C library.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    if (node != nullptr && node == StalledHost) {
        StalledLookups& lookups = stalledLookups();
        ++lookups.started;
        std::unique_lock lock(lookups.mutex);
        lookups.released.wait_for(lock, seconds{3}, [&lookups] { return lookups.free; });
        return EAI_AGAIN;
    }
    using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto next = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(node, service, hints, result);
}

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

// A close while the host name is still being looked up acts at once as well:
// the look-up runs on a thread of libcurl's, which the cancelled request
// leaves to finish on its own instead of waiting for it.
TEST(HttpClient, CancellationDuringANameLookupEndsAtOnce) {
    if (curl_version_info(CURLVERSION_NOW)->ares != nullptr) {
        GTEST_SKIP() << "this libcurl looks names up without the C library";
    }
    if (LIBCURL_VERSION_NUM < 0x075700 ||
        curl_version_info(CURLVERSION_NOW)->version_num < 0x075700) {
        GTEST_SKIP() << "this libcurl cannot leave a look-up behind (7.87 and later can)";
    }
    const StalledLookupRelease release;
    HttpRequestOptions options{HttpTimeouts::all(milliseconds{20000}), true};
    const auto start = steady_clock::now();
    options.cancel = [start] { return steady_clock::now() - start >= milliseconds{200}; };
    const HttpResponse r =
        CurlHttpClient().get("http://" + std::string(StalledHost) + "/", options);
    EXPECT_LT(steady_clock::now() - start, milliseconds{1500});
    EXPECT_TRUE(r.cancelled) << r.error;
    EXPECT_EQ(stalledLookups().started, 1);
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

// Redirects are followed to HTTPS addresses only, read against the address
// asked for as libcurl reads a Location.
TEST(HttpClient, RedirectsAreFollowedToHttpsOnly) {
    struct Case {
        const char* url;
        const char* location;
        std::optional<std::string> next;
    };
    const Case cases[] = {
        {"https://a.example/x/y", "https://b.example/z", "https://b.example/z"},
        {"https://a.example/x/y", "/z?q=1", "https://a.example/z?q=1"},
        {"https://a.example/x/y", "z", "https://a.example/x/z"},
        {"https://a.example/x/y", "//b.example/z", "https://b.example/z"},
        {"https://a.example/x/y", "/a b", "https://a.example/a%20b"},
        {"http://127.0.0.1:8080/", "https://b.example/", "https://b.example/"},
        {"https://a.example/", "http://b.example/", std::nullopt},
        {"https://a.example/", "HTTP://b.example/", std::nullopt},
        {"http://127.0.0.1:8080/x", "/elsewhere", std::nullopt},
        {"http://127.0.0.1:8080/x", "//b.example/", std::nullopt},
        {"https://a.example/", "ftp://b.example/", std::nullopt},
        {"https://a.example/", "", std::nullopt},
        {"https://a.example/", "https://", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.url) + " + " + c.location);
        EXPECT_EQ(followedRedirect(c.url, c.location), c.next);
    }
}

// A redirect that is not followed is the response, with its own status,
// headers and body; one to HTTPS is followed: the address it names is asked
// (a port that takes the connection and closes it at once, here, so there is
// no response).
TEST(HttpClient, RedirectNotFollowedIsTheResponse) {
    const LoopbackListener next = listenOnLoopback("the redirect's target");
    // Whether a connection to `next` comes within a few seconds (it is closed
    // at once).
    const auto takeOne = [&] {
        return std::async(std::launch::async, [fd = next.fd] {
            pollfd watched{fd, POLLIN, 0};
            const int connection =
                ::poll(&watched, 1, 5000) > 0 ? ::accept(fd, nullptr, nullptr) : -1;
            if (connection >= 0) {
                ::close(connection);
            }
            return connection >= 0;
        });
    };
    struct Case {
        std::string location;
        bool followed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", false},
        {"/elsewhere", false},
        {"https://127.0.0.1:" + std::to_string(next.port) + "/", true},
    };
    for (const Case& c : cases) {
        for (const bool headersOnly : {false, true}) {
            SCOPED_TRACE(c.location + (headersOnly ? ", headers only" : ", whole"));
            CannedReplyServer server("HTTP/1.1 302 Found\r\n"
                                     "Date: " +
                                     std::string(AgreeingDate) +
                                     "\r\n"
                                     "Location: " +
                                     c.location +
                                     "\r\n"
                                     "Content-Type: text/html\r\n"
                                     "Content-Length: 11\r\n\r\n"
                                     "<BODY>moved");
            HttpRequestOptions options{HttpTimeouts::all(milliseconds{5000}), true};
            options.headersOnly = headersOnly;
            auto asked = c.followed ? takeOne() : std::future<bool>();
            const HttpResponse r = CurlHttpClient().get(localAddress(server.port(), "/"), options);
            EXPECT_EQ(r.received, !c.followed) << r.error;
            if (c.followed) {
                EXPECT_TRUE(asked.get());
                continue;
            }
            EXPECT_EQ(r.status, 302);
            EXPECT_EQ(r.header("Date"), AgreeingDate);
            EXPECT_EQ(r.header("Location"), c.location);
            EXPECT_EQ(r.body, headersOnly ? "" : "<BODY>moved");
        }
    }
    ::close(next.fd);
}

namespace {

// The raw bytes of a response: its status line, the header lines `fields`
// (each ending in CR LF), its length and `body`; the connection closes after.
std::string rawResponse(int status, const std::string& fields, const std::string& body = "") {
    return "HTTP/1.1 " + std::to_string(status) + " Status\r\n" + fields +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

CurlHttpClient trustingClient() {
    return CurlHttpClient::trustingTestAuthority(TlsServer::authorityPem());
}

// /hop/N redirects to /hop/N+1 up to /hop/<last>, which is a page.
TlsServer::Reply hops(int last) {
    return [last](const std::string& target) {
        const int n = std::stoi(target.substr(std::string_view("/hop/").size()));
        return n < last ? rawResponse(302, "Location: /hop/" + std::to_string(n + 1) + "\r\n")
                        : rawResponse(200, "", "<BODY>end");
    };
}

std::vector<std::string> hopTargets(int from, int to) {
    std::vector<std::string> targets;
    for (int n = from; n <= to; ++n) {
        targets.push_back("/hop/" + std::to_string(n));
    }
    return targets;
}

} // namespace

// The test's own HTTPS server is refused by a client that was not told of its
// authority: certificates are verified.
TEST(HttpClient, HttpsServerOfAnUnknownAuthorityIsRefused) {
    TlsServer server([](const std::string&) { return rawResponse(200, "", "<BODY>"); });
    const HttpRequestOptions options{HttpTimeouts::all(milliseconds{5000})};
    const HttpResponse refused = CurlHttpClient().get(server.address("/"), options);
    EXPECT_FALSE(refused.received);
    EXPECT_NE(refused.error.find("certificate"), std::string::npos) << refused.error;
    const HttpResponse trusted = trustingClient().get(server.address("/"), options);
    EXPECT_TRUE(trusted.received) << trusted.error;
    EXPECT_EQ(trusted.body, "<BODY>");
}

// A client told of the test's authority still verifies what it is shown: a
// certificate of that authority for another host, or one for this host that
// another authority signed, is refused before any request is sent.
TEST(HttpClient, TrustingTheTestAuthorityStillVerifies) {
    for (const auto& [name, certificate] :
         {std::pair{"another host's", TlsServer::Certificate::OtherName},
          std::pair{"another authority's", TlsServer::Certificate::OtherAuthority}}) {
        SCOPED_TRACE(name);
        TlsServer server([](const std::string&) { return rawResponse(200, "", "<BODY>"); }, {},
                         certificate);
        const HttpResponse r = trustingClient().get(
            server.address("/"), HttpRequestOptions{HttpTimeouts::all(milliseconds{5000})});
        EXPECT_FALSE(r.received);
        EXPECT_NE(r.error.find("certificate"), std::string::npos) << r.error;
        EXPECT_TRUE(server.targets().empty());
    }
}

// Every redirect status with a Location leads on to an HTTPS address, the
// ones that keep the method (307, 308) as well as the others, whether the
// address is written whole or relative to the one asked for.
TEST(HttpClient, RedirectsOfEveryKindAreFollowedToHttps) {
    std::atomic<int> status{0};
    std::atomic<int> port{0};
    std::atomic<bool> relative{false};
    TlsServer server([&](const std::string& target) {
        if (target != "/start") {
            return rawResponse(200, "Date: " + std::string(AgreeingDate) + "\r\n", "<BODY>end");
        }
        const std::string next =
            relative ? "/end" : "https://127.0.0.1:" + std::to_string(port) + "/end";
        return rawResponse(status, "Location: " + next + "\r\n", "<BODY>moved");
    });
    port = server.port();
    size_t asked = 0;
    for (const int code : {301, 302, 303, 307, 308}) {
        for (const bool headersOnly : {false, true}) {
            relative = headersOnly; // both forms, both kinds of request
            SCOPED_TRACE(std::to_string(code) + (headersOnly ? ", headers only" : ", whole"));
            status = code;
            HttpRequestOptions options{HttpTimeouts::all(milliseconds{5000})};
            options.headersOnly = headersOnly;
            const HttpResponse r = trustingClient().get(server.address("/start"), options);
            ASSERT_TRUE(r.received) << r.error;
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.header("Date"), AgreeingDate);
            EXPECT_EQ(r.header("Location"), std::nullopt);
            EXPECT_EQ(r.body, headersOnly ? "" : "<BODY>end");
            const std::vector<std::string> targets = server.targets();
            EXPECT_EQ(std::vector(targets.begin() + long(asked), targets.end()),
                      (std::vector<std::string>{"/start", "/end"}));
            asked = targets.size();
        }
    }
}

// Which Location counts: with two, the first; a Location that an interim
// response (1xx) carried belongs to that response alone, neither followed
// nor a header of the final response.
TEST(HttpClient, RedirectFollowsTheFinalResponsesFirstLocation) {
    struct Case {
        const char* name;
        std::string start;               // the reply to /start
        std::vector<std::string> asked;  // the targets asked, in order
        long status;                     // the response's
        std::optional<std::string> body; // nullopt: the page of the target asked last
    };
    const std::string interim = "HTTP/1.1 103 Early Hints\r\n"
                                "Location: /interim\r\n"
                                "Link: </a.css>; rel=preload\r\n\r\n";
    const Case cases[] = {
        {"two Location headers",
         rawResponse(302, "Location: /first\r\nLocation: /second\r\n"),
         {"/start", "/first"},
         200,
         std::nullopt},
        {"a 1xx Location, a final 3xx without one",
         interim + rawResponse(300, "", "<BODY>choices"),
         {"/start"},
         300,
         "<BODY>choices"},
        {"a 1xx Location, a final 3xx with its own",
         interim + rawResponse(302, "Location: /own\r\n"),
         {"/start", "/own"},
         200,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer server([&c](const std::string& target) {
            return target == "/start" ? c.start : rawResponse(200, "", "<BODY>" + target);
        });
        const HttpResponse r = trustingClient().get(
            server.address("/start"), HttpRequestOptions{HttpTimeouts::all(milliseconds{5000})});
        ASSERT_TRUE(r.received) << r.error;
        EXPECT_EQ(server.targets(), c.asked);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body.value_or("<BODY>" + c.asked.back()));
        EXPECT_EQ(r.header("Location"), std::nullopt);
        EXPECT_EQ(r.header("Link"), std::nullopt);
    }
}

// Ten redirects are followed; the eleventh is the response, with its own
// status and Location.
TEST(HttpClient, TheEleventhRedirectIsTheResponse) {
    ASSERT_EQ(CurlHttpClient::MaxRedirects, 10);
    for (const bool headersOnly : {false, true}) {
        SCOPED_TRACE(headersOnly ? "headers only" : "whole");
        TlsServer server(hops(15));
        HttpRequestOptions options{HttpTimeouts::all(milliseconds{10000})};
        options.headersOnly = headersOnly;
        const HttpResponse r = trustingClient().get(server.address("/hop/0"), options);
        ASSERT_TRUE(r.received) << r.error;
        EXPECT_EQ(r.status, 302);
        EXPECT_EQ(r.header("Location"), "/hop/11");
        EXPECT_EQ(server.targets(), hopTargets(0, 10));
    }
    // Ten in all lead to the page.
    TlsServer server(hops(10));
    const HttpResponse r = trustingClient().get(
        server.address("/hop/0"), HttpRequestOptions{HttpTimeouts::all(milliseconds{10000})});
    ASSERT_TRUE(r.received) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "<BODY>end");
    EXPECT_EQ(server.targets(), hopTargets(0, 10));
}

// The time-outs bound the whole request, every redirect followed included:
// hops that each answer well within the time-outs end the request once
// together they have taken it all.
TEST(HttpClient, OneDeadlineBoundsAChainOfRedirects) {
    // 2 s in all; a hop fails on its own only after a stall of 2 s (the
    // receive time-out rounded up to whole seconds), four times its pause.
    const HttpTimeouts timeouts{milliseconds{300}, milliseconds{300}, milliseconds{300},
                                milliseconds{1100}};
    const milliseconds pause{500}; // each hop's, before it answers
    TlsServer server(hops(10), pause);
    const HttpResponse r =
        trustingClient().get(server.address("/hop/0"), HttpRequestOptions{timeouts});
    EXPECT_FALSE(r.received);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    const std::vector<std::string> asked = server.targets();
    // Some hops were followed, not all of them (eleven requests, the page's
    // included, would take 5.5 s).
    EXPECT_GE(asked.size(), 2u);
    EXPECT_LT(asked.size(), 11u);
}

// The hop under way when the time is up ends then: it has only what the hops
// before it left, not the whole time-outs again.
TEST(HttpClient, TheHopUnderWayWhenTheTimeIsUpEndsThen) {
    // 5 s in all; each hop answers after 4 s, within a hop's own stall limit
    // (5 s): the first hop is answered, the second is still silent at 5 s.
    const HttpTimeouts timeouts{milliseconds{100}, milliseconds{100}, milliseconds{100},
                                milliseconds{4700}};
    TlsServer server(hops(10), milliseconds{4000});
    const auto start = steady_clock::now();
    const HttpResponse r =
        trustingClient().get(server.address("/hop/0"), HttpRequestOptions{timeouts});
    const auto took = steady_clock::now() - start;
    EXPECT_FALSE(r.received);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
    EXPECT_EQ(server.targets(), hopTargets(0, 1));
    // Ended at 5 s, not when the second hop's own time-outs (5 s more) or its
    // answer (at 8 s) would have ended it; the bound halves the difference.
    EXPECT_LT(took, milliseconds{6500});
}

// Only the tests trust an authority of their own: nothing in the program or
// its tools makes such a client or hands libcurl certificate authorities, so
// the program verifies against the system's authorities, whatever the
// settings or the command line say.
TEST(HttpClient, OnlyTestsTrustAnAuthorityOfTheirOwn) {
    const auto root = std::filesystem::path(KORIMARU_TESTS_DIR).parent_path();
    struct Name {
        const char* token;
        const char* onlyIn;
    };
    const Name names[] = {
        {"trustingTestAuthority", "src/platform/Http.h"},
        {"CURLOPT_CAINFO_BLOB", "src/platform/Http.cpp"},
        {"CURLOPT_CAINFO", ""},
        {"CURLOPT_CAPATH", ""},
        {"CURLOPT_SSL_CTX_FUNCTION", ""},
    };
    for (const char* folder : {"src", "tools"}) {
        for (const SourceFile& file : scanSources(root / folder)) {
            for (const Token& token : file.tokens()) {
                for (const Name& name : names) {
                    EXPECT_TRUE(token.text != name.token || file.path() == name.onlyIn)
                        << name.token << " in " << file.path() << ":" << token.line;
                }
            }
        }
    }
}

#pragma once

// The local start-up server: serves korimaru's start-up page at /korimaru/
// and answers every other path with a Date header, on one address of the
// machine (127.0.0.1 unless told otherwise). It lets korimaru start on a
// machine without internet, and the tests drive the start-up road against it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace korimaru::startup_server {

enum class PageEncoding {
    ShiftJis, // code page 932, as korimaru expects its page
    Utf8,
};

// What the Date header of every response says.
struct DateRule {
    enum class Kind {
        Now,     // the current time (plus `shift`), in RFC 1123 form, GMT
        Fixed,   // exactly `fixed`
        Missing, // no Date header at all
    };
    Kind kind = Kind::Now;
    std::chrono::seconds shift{0};
    std::string fixed;
};

struct ServerOptions {
    // The notice after "korimaruお知らせ：" (UTF-8; "<BR>" makes a line break).
    // None: the page has no notice. An empty one puts the marker at the very
    // end of the page, with nothing after it.
    std::optional<std::string> notice;
    // The code after "Urgency stop：" and six filler characters. Empty: no
    // stop marker.
    std::string stopCode;
    PageEncoding encoding = PageEncoding::ShiftJis;
    // Whether the Content-Type names the page's charset.
    bool declareCharset = true;
    // When set, served as the page's bytes instead of the page built from the
    // fields above (Content-Type text/html, with rawPageCharset when given).
    std::optional<std::string> rawPage;
    std::string rawPageCharset;
    // When set, the page answers with a redirect (302) to this address.
    std::string redirectTo;
    DateRule date;
    // When not zero, every body (the page's and a clock site's) goes out one
    // byte at a time, each after this pause; the headers go out at once. A slow
    // link, for the tests.
    std::chrono::milliseconds bodyTrickle{0};
};

// The page built from `options`, as UTF-8 text.
std::string pageText(const ServerOptions& options);

// The page's bytes in its encoding; nullopt when the text has a character that
// code page 932 cannot hold.
std::optional<std::string> pageBytes(const ServerOptions& options);

// `when` as an RFC 1123 date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDate(std::chrono::system_clock::time_point when);

class StartupServer {
public:
    explicit StartupServer(ServerOptions options);
    ~StartupServer(); // stops the server
    StartupServer(const StartupServer&) = delete;
    StartupServer& operator=(const StartupServer&) = delete;

    // Binds `host`:`port` (0 picks a free port) and serves from a thread of its
    // own. Returns the bound port, or nullopt when the page cannot be encoded
    // or the address cannot be bound.
    std::optional<int> start(const std::string& host = "127.0.0.1", int port = 0);
    void stop();

    // How many requests a path has had.
    int requestCount(const std::string& path) const;

private:
    ServerOptions options_;
    std::string page_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> stopping_{false}; // ends a trickling body
    mutable std::mutex mutex_;
    std::map<std::string, int> requests_;
};

} // namespace korimaru::startup_server

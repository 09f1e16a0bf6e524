/*
 * Serves one configurable HTML page, plus a plain-text answer for other GET paths, from a
 * background thread, and counts requests by path. The page is turned into bytes once, when the
 * server starts; later requests reuse those bytes, while the Date header is worked out per
 * response. Handlers run on the HTTP library's threads, so the counters sit behind a mutex, and a
 * stop flag cuts slow responses short. A server can be started again after a stop.
 */
#include "StartupServer.h"

#include "platform/Cp932.h"
#include "runtime/Text.h"

#include <array>
#include <ctime>
#include <httplib.h>

namespace korimaru::startup_server {

namespace {

std::string contentType(const ServerOptions& options) {
    // A raw page names its own charset or none; the encoding and declareCharset settings play no
    // part in it.
    if (options.rawPage) {
        return options.rawPageCharset.empty() ? "text/html"
                                              : "text/html; charset=" + options.rawPageCharset;
    }
    if (!options.declareCharset) {
        return "text/html";
    }
    return options.encoding == PageEncoding::ShiftJis ? "text/html; charset=Shift_JIS"
                                                      : "text/html; charset=UTF-8";
}

} // namespace

std::string pageText(const ServerOptions& options) {
    std::string page = "<HTML>\r\n<HEAD><TITLE>korimaru</TITLE></HEAD>\r\n<BODY>\r\n"
                       "<P>korimaru</P>\r\n";
    // The stop line comes before the notice because an empty notice returns early and ends the
    // page.
    if (!options.stopCode.empty()) {
        page += "Urgency stop：------" + options.stopCode + "<BR>\r\n";
    }
    if (options.notice && options.notice->empty()) {
        // Whatever followed the marker would be read as the notice: an empty
        // one can only end the page.
        page += "korimaruお知らせ：";
        return page;
    }
    if (options.notice) {
        // The blank line after the notice ends it.
        page += "korimaruお知らせ：" + *options.notice + "<BR><BR>\r\n";
    }
    page += "</BODY>\r\n</HTML>\r\n";
    return page;
}

// Yields nullopt when the text holds a character that code page 932 cannot encode; a raw page goes
// out byte for byte, unconverted.
std::optional<std::string> pageBytes(const ServerOptions& options) {
    if (options.rawPage) {
        return options.rawPage;
    }
    std::string text = pageText(options);
    if (options.encoding == PageEncoding::Utf8) {
        return text;
    }
    return toCp932(fromUtf8(text));
}

// The names come from fixed tables because strftime would follow the locale. The epoch gives "Thu,
// 01 Jan 1970 00:00:00 GMT": 29 characters and the terminator, within the 40 of the buffer.
std::string httpDate(std::chrono::system_clock::time_point when) {
    constexpr std::array<const char*, 7> Days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    constexpr std::array<const char*, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm gmt{};
    gmtime_r(&t, &gmt);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                  Days.at(static_cast<size_t>(gmt.tm_wday)), gmt.tm_mday,
                  Months.at(static_cast<size_t>(gmt.tm_mon)), gmt.tm_year + 1900, gmt.tm_hour,
                  gmt.tm_min, gmt.tm_sec);
    return text;
}

StartupServer::StartupServer(ServerOptions options) : options_(std::move(options)) {}

StartupServer::~StartupServer() {
    stop();
}

std::optional<int> StartupServer::start(const std::string& host, int port) {
    const auto bytes = pageBytes(options_);
    // Refuses a page that cannot be encoded, and a second start without a stop() between, before
    // any state changes.
    if (!bytes || server_) {
        return std::nullopt;
    }
    page_ = *bytes;
    server_ = std::make_unique<httplib::Server>();

    auto count = [this](const httplib::Request& request) {
        std::lock_guard lock(mutex_);
        ++requests_[request.path];
    };
    auto dated = [this](httplib::Response& response) {
        switch (options_.date.kind) {
        case DateRule::Kind::Now:
            response.set_header("Date",
                                httpDate(std::chrono::system_clock::now() + options_.date.shift));
            break;
        case DateRule::Kind::Fixed:
            response.set_header("Date", options_.date.fixed);
            break;
        case DateRule::Kind::Missing:
            break;
        }
    };
    auto serve = [this](httplib::Response& response, const std::string& body,
                        const std::string& type) {
        const std::chrono::milliseconds pause = options_.bodyTrickle;
        if (pause.count() == 0) {
            response.set_content(body, type.c_str());
            return;
        }
        // The provider is called again with a growing offset and sends one byte each time, so a
        // 400-byte body with a 10 ms pause takes at least 4 seconds. It holds its own copy of the
        // body because it runs after the handler has returned.
        response.set_content_provider(
            body.size(), type, [this, body, pause](size_t offset, size_t, httplib::DataSink& sink) {
                // A stop does not wait out the pause.
                const auto due = std::chrono::steady_clock::now() + pause;
                while (!stopping_ && std::chrono::steady_clock::now() < due) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                // false ends the response: the client has gone, or the server stops.
                return !stopping_ && sink.write(body.data() + offset, 1);
            });
    };
    // Registered before the catch-all, since the library takes the first pattern that matches. The
    // helpers are captured by value because they are locals of start(), which returns while the
    // handlers live on. A redirected request is counted and dated too.
    server_->Get("/korimaru/", [this, count, dated, serve](const httplib::Request& request,
                                                           httplib::Response& response) {
        count(request);
        dated(response);
        if (!options_.redirectTo.empty()) {
            response.set_redirect(options_.redirectTo);
            return;
        }
        serve(response, page_, contentType(options_));
    });
    server_->Get(
        ".*", [count, dated, serve](const httplib::Request& request, httplib::Response& response) {
            count(request);
            dated(response);
            serve(response, "korimaru clock site\n", "text/plain");
        });

    // Both ways of binding are folded into one result: the port in use, or a value of 0 or less on
    // failure.
    const int bound = port == 0 ? server_->bind_to_any_port(host.c_str())
                                : (server_->bind_to_port(host.c_str(), port) ? port : -1);
    if (bound <= 0) {
        // Dropping the server lets start() be tried again, perhaps with another port.
        server_.reset();
        return std::nullopt;
    }
    // Both flags are reset before the thread exists: an earlier stop() leaves stopping_ true,
    // which would end slow responses at once, and a stale listening_ would cut the wait below
    // short.
    listening_ = false;
    stopping_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listening_ = true; // finished, in fact: no reason to wait any longer
    });
    // A stop() before the loop runs would be lost and leave the thread serving
    // for ever: return only once it runs.
    while (!server_->is_running() && !listening_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return bound;
}

void StartupServer::stop() {
    // Set first, so that a slow response gives up and the join below need not wait for its
    // remaining bytes.
    stopping_ = true;
    if (server_) {
        server_->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // Only after the join, since the thread uses server_ until its loop returns. A repeated stop()
    // finds nothing left to do, so the destructor may follow an explicit call.
    server_.reset();
}

int StartupServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Looks up without inserting, so a path never requested gives 0 and adds no entry.
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

} // namespace korimaru::startup_server

#include "platform/Http.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <string_view>

namespace korimaru {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

// The longest the transfer loop waits for curl's sockets before it asks the
// caller's cancellation again.
constexpr int CancelPollMs = 50;

struct Transfer {
    CURL* handle = nullptr;
    bool headersOnly = false;
    // The address asked for: a relative Location is read against it.
    const std::string* url = nullptr;
    // Whether a redirect may still be followed (the hops are not used up).
    bool mayFollow = false;
    std::string body;
    bool cut = false;
    // The body could not be kept (no memory left for it).
    bool outOfMemory = false;
    // The first Location header of the response whose headers are being read.
    std::optional<std::string> location;
    // The headers of the final response are all in.
    bool headersComplete = false;
    // The response is a redirect that is followed: the address asked next.
    std::optional<std::string> redirect;
};

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// A header line's value: what follows the colon, without the blanks around
// it and the line end.
std::string headerValue(std::string_view line) {
    line.remove_prefix(std::min(line.find(':') + 1, line.size()));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!line.empty() && blank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && blank(line.back())) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

// Sees each header line of each response, the blank line that ends the headers
// included. A redirect that is followed ends its transfer there (curl reports
// a write error, which get() takes for the hop it is): its body is of no use.
// So does the final response of a headers-only transfer. An interim response
// (1xx) has another to come and ends nothing.
size_t watchHeaders(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const std::string_view line(data, bytes);
    // No exception may cross curl's C frames: a header that finds no memory
    // ends the transfer as a failure.
    try {
        if (startsWithIgnoringAsciiCase(line, "HTTP/")) {
            transfer->location.reset(); // a new response begins
        } else if (startsWithIgnoringAsciiCase(line, "Location:")) {
            if (!transfer->location) {
                transfer->location = headerValue(line);
            }
        } else if (line == "\r\n" || line == "\n") {
            long status = 0;
            curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 100 && status < 200) {
                return bytes;
            }
            if (status >= 300 && status < 400 && transfer->location && transfer->mayFollow) {
                transfer->redirect = followedRedirect(*transfer->url, *transfer->location);
                if (transfer->redirect) {
                    return 0;
                }
            }
            transfer->headersComplete = true;
            if (transfer->headersOnly) {
                return 0;
            }
        }
    } catch (...) {
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->headersOnly) {
        // Only the final response's body reaches here (a redirect that is
        // followed ends at its headers): its headers are in, whatever
        // watchHeaders made of them.
        transfer->headersComplete = true;
        return 0;
    }
    const size_t room = CurlHttpClient::MaxBodyBytes - transfer->body.size();
    // No exception may cross curl's C frames: a body that finds no memory
    // ends the transfer as a failure.
    try {
        if (bytes > room) {
            // Enough has been read: keep what fits and end the transfer (curl
            // reports a write error, which get() takes for a cut body).
            transfer->body.append(data, room);
            transfer->cut = true;
            return 0;
        }
        transfer->body.append(data, bytes);
    } catch (...) {
        transfer->outOfMemory = true;
        return 0;
    }
    return bytes;
}

// The caller's cancellation; one that throws cancels too.
bool cancelAsked(const std::function<bool()>& cancel) {
    if (!cancel) {
        return false;
    }
    try {
        return cancel();
    } catch (...) {
        return true;
    }
}

// How a transfer loop ended: with curl's result, by the caller's cancellation,
// or with the loop itself failing (`failure` says how).
struct Performed {
    bool ended = false;
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    std::string failure;
};

// Runs the transfer of `h` to its end, asking the caller's cancellation after
// every turn and at least every CancelPollMs, bytes moving or not. The asking
// happens here, between curl's calls and never inside them: the cancellation
// may let a window process its events, and curl gives no promise how often
// its own callbacks run while no byte moves.
Performed perform(CURL* h, const std::function<bool()>& cancel) {
    Performed out;
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) {
        out.failure = "the HTTP transfer could not be set up";
        return out;
    }
    CURLMcode status = curl_multi_add_handle(multi.get(), h);
    if (status != CURLM_OK) {
        out.failure =
            std::string("the HTTP transfer could not start: ") + curl_multi_strerror(status);
        return out;
    }
    for (;;) {
        int running = 0;
        status = curl_multi_perform(multi.get(), &running);
        if (status != CURLM_OK) {
            out.failure = std::string("the HTTP transfer failed: ") + curl_multi_strerror(status);
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                out.code = message->data.result;
                out.ended = true;
            }
        }
        if (out.ended) {
            break;
        }
        if (cancelAsked(cancel)) {
            // Removing the handle below ends the transfer where it stands.
            out.cancelled = true;
            break;
        }
        if (running == 0) {
            out.failure = "the HTTP transfer stopped without a result";
            break;
        }
        status = curl_multi_poll(multi.get(), nullptr, 0, CancelPollMs, nullptr);
        if (status != CURLM_OK) {
            out.failure =
                std::string("the HTTP transfer could not wait: ") + curl_multi_strerror(status);
            break;
        }
    }
    curl_multi_remove_handle(multi.get(), h);
    return out;
}

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of a parsed address; nullopt when it has none.
std::optional<std::string> urlPart(CURLU* url, CURLUPart which) {
    char* part = nullptr;
    if (curl_url_get(url, which, &part, 0) != CURLUE_OK || part == nullptr) {
        return std::nullopt;
    }
    std::string value = part;
    curl_free(part);
    return value;
}

long millis(std::chrono::milliseconds ms) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(ms.count(), 1));
}

} // namespace

std::optional<UrlTarget> urlTarget(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // The flags the transfer reads an address with (any scheme, no guessing:
    // an address here always names its scheme).
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                                CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = urlPart(parsed.get(), CURLUPART_SCHEME);
    auto host = urlPart(parsed.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) {
        return std::nullopt;
    }
    return UrlTarget{std::move(*scheme), std::move(*host)};
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [field, value] : headers) {
        if (equalsIgnoringAsciiCase(field, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> followedRedirect(const std::string& url, std::string_view location) {
    if (location.empty()) {
        return std::nullopt; // no address at all: nothing to follow
    }
    std::unique_ptr<CURLU, UrlDeleter> next(curl_url());
    // Read as libcurl reads a Location: against the address asked for, blanks
    // and other characters an address cannot hold percent-encoded.
    if (!next ||
        curl_url_set(next.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK ||
        curl_url_set(next.get(), CURLUPART_URL, std::string(location).c_str(),
                     CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = urlPart(next.get(), CURLUPART_SCHEME);
    const auto host = urlPart(next.get(), CURLUPART_HOST);
    if (!scheme || *scheme != "https" || !host || host->empty()) {
        return std::nullopt;
    }
    return urlPart(next.get(), CURLUPART_URL);
}

HttpResponse CurlHttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) {
        response.error = "the HTTP client could not be created";
        return response;
    }
    CURL* h = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};

    const HttpTimeouts& t = options.timeouts;
    const auto total = t.resolve + t.connect + t.send + t.receive;
    const auto deadline = std::chrono::steady_clock::now() + total;
    const long stallSeconds = static_cast<long>((t.receive.count() + 999) / 1000);
    const char* protocols = options.allowPlainHttp ? "http,https" : "https";

    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    // Plain HTTP is allowed only for an address the settings name and the
    // settings check has found to be this machine: a redirect could lead
    // anywhere, so redirects are followed over HTTPS only, and a plain request
    // never goes through a proxy (which would carry it to another machine).
    // The redirects are followed here, not by libcurl, so that one that is
    // not followed is the response, with its own status, headers and body.
    const std::optional<UrlTarget> target = urlTarget(url);
    if (!target || target->scheme != "https") {
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    }
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!testAuthorityPem_.empty()) {
        // A test's own authority (copied by curl at once).
        curl_blob authority{testAuthorityPem_.data(), testAuthorityPem_.size(), CURL_BLOB_COPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &authority);
    }
    // Time-outs must not rely on signals: the program may have other threads
    // (the tests' local servers do).
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(t.resolve + t.connect));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(stallSeconds, 1L));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "korimaru");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &watchHeaders);
    // A proxy's answer to CONNECT is not the site's response: keep its header
    // lines away from watchHeaders.
    curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A cancelled request must not wait for a name lookup still in flight
    // (curl would otherwise join its resolver thread, up to the lookup's own
    // time-out): the lookup is left to end on its own.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    std::string address = url;
    for (int followed = 0;; ++followed) {
        // Every hop takes its share of the one time-out of the whole request.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            response.error = "the request timed out while following redirects";
            return response;
        }
        Transfer transfer;
        transfer.handle = h;
        transfer.headersOnly = options.headersOnly;
        transfer.url = &address;
        transfer.mayFollow = followed < MaxRedirects;
        errorText[0] = '\0';
        curl_easy_setopt(h, CURLOPT_URL, address.c_str());
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(left));
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);

        const Performed run = perform(h, options.cancel);
        if (run.cancelled) {
            response.cancelled = true;
            response.error = "the request was cancelled";
            return response;
        }
        if (!run.ended) {
            response.error = run.failure;
            return response;
        }
        if (transfer.outOfMemory) {
            response.error = "the response did not fit in memory";
            return response;
        }
        const CURLcode code = run.code;
        if (code == CURLE_WRITE_ERROR && transfer.redirect) {
            address = std::move(*transfer.redirect);
            continue;
        }
        // A body cut at the cap is a response all the same: its headers (the
        // clock check's Date) and its first bytes (the start-up page) serve.
        // So is a headers-only transfer that ended once the headers were in.
        const bool endedByUs = code == CURLE_WRITE_ERROR &&
                               (transfer.cut || (transfer.headersOnly && transfer.headersComplete));
        if (code != CURLE_OK && !endedByUs) {
            response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
            return response;
        }
        response.received = true;
        response.bodyCut = transfer.cut;
        response.body = std::move(transfer.body);
        break;
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType != nullptr) {
        response.contentType = contentType;
    }
    // Only the fields of the final response count (-1: the last request of
    // the last hop, after any interim responses).
    for (curl_header* field = curl_easy_nextheader(h, CURLH_HEADER, -1, nullptr); field != nullptr;
         field = curl_easy_nextheader(h, CURLH_HEADER, -1, field)) {
        response.headers.emplace_back(field->name, field->value);
    }
    return response;
}

} // namespace korimaru

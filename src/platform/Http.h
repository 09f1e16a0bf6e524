#pragma once

// A synchronous HTTP GET over libcurl. The call blocks its thread until the
// response has arrived or a time-out, an error or the caller's cancellation has
// ended the request; while it blocks, it asks the caller's cancellation every
// few tens of milliseconds, so that a window can still take a close.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korimaru {

// The four time-outs of one request. Resolving and connecting (a secure
// connection's handshake included) together may take resolve + connect. Once
// the request has gone out, it fails when the response body has come at less
// than one byte per second (as curl averages it over its last few seconds) for
// `receive` in a row, rounded up to whole seconds. Header bytes do not count
// there: a response whose headers trickle in for longer than that fails just
// like one that sends nothing. In any case the request fails when the whole of
// it has taken the sum of all four.
struct HttpTimeouts {
    std::chrono::milliseconds resolve{20000};
    std::chrono::milliseconds connect{20000};
    std::chrono::milliseconds send{20000};
    std::chrono::milliseconds receive{20000};

    // The same value for all four.
    static HttpTimeouts all(std::chrono::milliseconds each) { return {each, each, each, each}; }
};

struct HttpRequestOptions {
    HttpTimeouts timeouts;
    // Plain http:// addresses are refused (the request fails at once) unless
    // this is set. HTTPS always verifies the server's certificate and host
    // name. Redirects are followed to HTTPS addresses only, whatever this says.
    bool allowPlainHttp = false;
    // When set, the transfer ends as soon as the headers of the final response
    // are in (a redirect that is followed is not final); the request is a GET
    // all the same, and the response has its headers and no body.
    bool headersOnly = false;
    // When given, asked on the calling thread about every 50 ms while the
    // request runs, and more often while bytes move, always between libcurl's
    // calls (never from inside them). True (or an exception) ends the request
    // at once, with received = false and cancelled set, even while the host
    // name is still being looked up (that lookup is left to finish on its own
    // thread). It may let a window process its events.
    std::function<bool()> cancel{};
};

struct HttpResponse {
    // True when a response arrived (whatever its status code): its headers,
    // and its body up to CurlHttpClient::MaxBodyBytes.
    bool received = false;
    long status = 0;
    std::string body; // the raw body bytes (the first MaxBodyBytes of a longer one)
    // True when the body was longer than the cap: `body` holds its first
    // MaxBodyBytes bytes and the rest was never read.
    bool bodyCut = false;
    std::string contentType; // the Content-Type header's value, empty when absent
    // The header fields of the last response (after the redirects followed),
    // in order.
    std::vector<std::pair<std::string, std::string>> headers;
    // True when the caller's cancellation ended the request (received is then
    // false).
    bool cancelled = false;
    // A short English description of what went wrong, for diagnostics only.
    std::string error;

    // The first field named `name` (compared without regard to ASCII case).
    std::optional<std::string> header(std::string_view name) const;
};

// Where a request for an address goes, as libcurl itself reads the address:
// the scheme in lower case and the host it connects to (an IPv6 address in
// brackets), never a user name or password written before an "@".
struct UrlTarget {
    std::string scheme;
    std::string host;
};

// nullopt when libcurl cannot read `url` as an absolute address with a host.
std::optional<UrlTarget> urlTarget(const std::string& url);

// Where a redirect whose Location header says `location` leads a request for
// `url`: the address it names, read against `url` as libcurl reads it (so a
// relative one keeps the scheme and host of `url`). nullopt when the redirect
// is not followed: the address is not an https:// one with a host, or cannot
// be read at all.
std::optional<std::string> followedRedirect(const std::string& url, std::string_view location);

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Requests `url` with GET, following redirects (a response with status
    // 3xx and a Location) to HTTPS addresses, at most CurlHttpClient::
    // MaxRedirects of them. A redirect that is not followed (to plain HTTP,
    // one past the limit, or one without a readable address) is the response:
    // its status, its headers (a Date among them) and its body. Never throws
    // for network failures: they come back as received = false.
    virtual HttpResponse get(const std::string& url, const HttpRequestOptions& options) = 0;
};

// HttpClient over a fresh libcurl easy handle per request. It trusts the
// system's certificate authorities.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient() = default;

    // For tests alone: a client that trusts `authorityPem`, the certificate
    // authority (PEM) of a test's own HTTPS server on this machine (the
    // system's authorities may then count or not, as libcurl's TLS library
    // has it). The program never makes one.
    static CurlHttpClient trustingTestAuthority(std::string authorityPem) {
        CurlHttpClient client;
        client.testAuthorityPem_ = std::move(authorityPem);
        return client;
    }

    // The longest body read: the transfer of a longer one stops there, and the
    // response keeps its headers and the body's first MaxBodyBytes bytes.
    static constexpr std::size_t MaxBodyBytes = 4 * 1024 * 1024;
    // The most redirects one request follows.
    static constexpr int MaxRedirects = 10;

    HttpResponse get(const std::string& url, const HttpRequestOptions& options) override;

private:
    std::string testAuthorityPem_; // empty: the system's authorities alone
};

} // namespace korimaru

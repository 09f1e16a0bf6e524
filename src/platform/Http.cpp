#include "platform/Http.h"

#include <algorithm>
#include <cctype>
#include <curl/curl.h>
#include <memory>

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

struct Transfer {
    std::string body;
    bool cut = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const size_t room = CurlHttpClient::MaxBodyBytes - transfer->body.size();
    if (bytes > room) {
        // Enough has been read: keep what fits and end the transfer (curl
        // reports a write error, which get() takes for a cut body).
        transfer->body.append(data, room);
        transfer->cut = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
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

HttpResponse CurlHttpClient::get(const std::string& url, const HttpRequestOptions& options) {
    HttpResponse response;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) {
        response.error = "the HTTP client could not be created";
        return response;
    }
    CURL* h = handle.get();
    Transfer transfer;
    char errorText[CURL_ERROR_SIZE] = {};

    const HttpTimeouts& t = options.timeouts;
    const auto total = t.resolve + t.connect + t.send + t.receive;
    const long stallSeconds = static_cast<long>((t.receive.count() + 999) / 1000);
    const char* protocols = options.allowPlainHttp ? "http,https" : "https";

    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
    // Plain HTTP is allowed only for an address the settings name and the
    // settings check has found to be this machine: a redirect could lead
    // anywhere, so redirects are followed over HTTPS only, and a plain request
    // never goes through a proxy (which would carry it to another machine).
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    const std::optional<UrlTarget> target = urlTarget(url);
    if (!target || target->scheme != "https") {
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    }
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Time-outs must not rely on signals: the program may have other threads
    // (the tests' local servers do).
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(t.resolve + t.connect));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(total));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(stallSeconds, 1L));
    curl_easy_setopt(h, CURLOPT_USERAGENT, "korimaru");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(h);
    // A body cut at the cap is a response all the same: its headers (the
    // clock check's Date) and its first bytes (the start-up page) serve.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.cut)) {
        response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        return response;
    }

    response.received = true;
    response.bodyCut = transfer.cut;
    response.body = std::move(transfer.body);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    const char* contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType != nullptr) {
        response.contentType = contentType;
    }
    // Only the fields of the last response count (-1: the last request).
    for (curl_header* field = curl_easy_nextheader(h, CURLH_HEADER, -1, nullptr); field != nullptr;
         field = curl_easy_nextheader(h, CURLH_HEADER, -1, field)) {
        response.headers.emplace_back(field->name, field->value);
    }
    return response;
}

} // namespace korimaru

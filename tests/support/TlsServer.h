#pragma once

// An HTTPS server on 127.0.0.1 for the HTTP client's tests: its certificate
// (for 127.0.0.1 and localhost) is signed by a certificate authority made
// afresh when the test program first asks for one, so no key is kept
// anywhere. A client reaches it once told to trust authorityPem().
//
// Each connection carries one request: the server reads its headers, asks
// `reply` for the raw bytes of the answer to the request's target (its path),
// sends them after `delay` and closes the connection.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korimaru::testing {

class TlsServer {
public:
    using Reply = std::function<std::string(const std::string& target)>;

    // The certificate the server shows: the one authorityPem() signed for
    // 127.0.0.1 and localhost (Trusted), one it signed for another host name
    // (OtherName), or one for 127.0.0.1 that another authority, made at run
    // time and never handed out, signed (OtherAuthority).
    enum class Certificate { Trusted, OtherName, OtherAuthority };

    explicit TlsServer(Reply reply, std::chrono::milliseconds delay = {},
                       Certificate certificate = Certificate::Trusted);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    int port() const;
    // https://127.0.0.1:<port><path>
    std::string address(const std::string& path) const;
    // The targets of the requests read so far, in order.
    std::vector<std::string> targets() const;

    // The certificate authority (PEM) that signed every TlsServer's
    // certificate.
    static const std::string& authorityPem();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace korimaru::testing

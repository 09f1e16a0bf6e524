#pragma once

// A server on 127.0.0.1 that takes connections but never answers, for the
// tests of requests that stall (headless and with the Qt windows alike).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace korimaru::testing {

// A socket listening on a free port of 127.0.0.1; throws when there is none.
struct LoopbackListener {
    int fd = -1;
    int port = 0;
};

inline LoopbackListener listenOnLoopback(const char* who) {
    LoopbackListener listener{::socket(AF_INET, SOCK_STREAM, 0), 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener.fd < 0 ||
        ::bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.fd, 16) != 0 ||
        ::getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (listener.fd >= 0) {
            ::close(listener.fd);
        }
        throw std::runtime_error(std::string(who) + ": cannot listen");
    }
    listener.port = ntohs(address.sin_port);
    return listener;
}

// A server on 127.0.0.1 that takes connections but never answers: it listens
// and never accepts, so the kernel completes the connection and the request
// waits for its time-out.
class SilentServer {
public:
    SilentServer() : listener_(listenOnLoopback("SilentServer")) {}
    ~SilentServer() { ::close(listener_.fd); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return listener_.port; }

private:
    LoopbackListener listener_;
};

} // namespace korimaru::testing

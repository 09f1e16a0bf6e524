#pragma once

// A server on 127.0.0.1 that answers every request with the same raw bytes and
// then says nothing more, keeping the connection open: for responses the
// start-up server cannot give (interim responses before the final one, a body
// that never comes).

#include "support/SilentServer.h"

#include <atomic>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace korimaru::testing {

class CannedReplyServer {
public:
    explicit CannedReplyServer(std::string reply)
        : listener_(listenOnLoopback("CannedReplyServer")), reply_(std::move(reply)),
          thread_([this] { serve(); }) {}
    ~CannedReplyServer() {
        stopping_ = true;
        thread_.join();
        for (int fd : connections_) {
            ::close(fd);
        }
        ::close(listener_.fd);
    }
    CannedReplyServer(const CannedReplyServer&) = delete;
    CannedReplyServer& operator=(const CannedReplyServer&) = delete;
    int port() const { return listener_.port; }

private:
    // Whether `fd` has something to read within a short while.
    static bool readable(int fd) {
        pollfd watched{fd, POLLIN, 0};
        return ::poll(&watched, 1, 20) > 0;
    }

    void serve() {
        while (!stopping_) {
            if (!readable(listener_.fd)) {
                continue;
            }
            const int fd = ::accept(listener_.fd, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            connections_.push_back(fd);
            // The request's headers first, then the reply.
            std::string request;
            char buffer[1024];
            while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
                if (!readable(fd)) {
                    continue;
                }
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(got));
            }
            ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        }
    }

    LoopbackListener listener_;
    std::string reply_;
    std::atomic<bool> stopping_{false};
    std::vector<int> connections_; // kept open until the server ends
    std::thread thread_;
};

} // namespace korimaru::testing

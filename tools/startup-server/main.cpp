// korimaru-startup-server: a local stand-in for korimaru's home web server and
// its clock sites. Serves the start-up page at /korimaru/ (with an optional
// notice and stop code) and a Date header on every path, on 127.0.0.1, until
// it is interrupted (Ctrl+C, SIGTERM).

#include "ServerArguments.h"
#include "StartupServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
    using namespace korimaru::startup_server;
    std::string error;
    const auto arguments = parseServerArguments({argv + 1, argv + argc}, error);
    if (!arguments) {
        std::fprintf(stderr, "korimaru-startup-server: %s\n%s", error.c_str(), ServerUsage);
        return 2;
    }
    if (arguments->help) {
        std::fputs(ServerUsage, stdout);
        return 0;
    }
    const ServerOptions& options = arguments->options;
    const int port = arguments->port;
    const std::string& portFile = arguments->portFile;

    // Wait for the end signals in this thread rather than in a handler.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr); // the server's thread inherits it

    StartupServer server(options);
    const auto bound = server.start("127.0.0.1", port);
    if (!bound) {
        std::fprintf(
            stderr, "korimaru-startup-server: cannot serve on 127.0.0.1:%d (port in use?)\n", port);
        return 1;
    }
    std::printf("korimaru-startup-server: listening on http://127.0.0.1:%d/\n", *bound);
    std::fflush(stdout);
    if (!portFile.empty()) {
        // Written whole under another name first, so a reader never sees a part.
        const std::string temporary = portFile + ".tmp";
        std::ofstream(temporary) << *bound << '\n';
        if (std::rename(temporary.c_str(), portFile.c_str()) != 0) {
            std::fprintf(stderr, "korimaru-startup-server: cannot write %s\n", portFile.c_str());
            return 1;
        }
    }

    int received = 0;
    sigwait(&endSignals, &received);
    server.stop();
    return 0;
}

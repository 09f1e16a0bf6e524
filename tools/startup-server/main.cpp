// korimaru-startup-server: a local stand-in for korimaru's home web server and
// its clock sites. Serves the start-up page at /korimaru/ (with an optional
// notice and stop code) and a Date header on every path, on 127.0.0.1, until
// it is interrupted (Ctrl+C, SIGTERM).

#include "StartupServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* Usage =
    "Usage: korimaru-startup-server [options]\n"
    "  --port N               port on 127.0.0.1 (default 0: pick a free one)\n"
    "  --port-file FILE       write the bound port to FILE once listening\n"
    "  --notice TEXT          the page's notice (UTF-8; <BR> for a line break)\n"
    "  --stop-code CODE       a remote stop marker with CODE\n"
    "  --encoding ENC         shift_jis (default) or utf-8\n"
    "  --date-shift-minutes N the Date header runs N minutes ahead (negative: behind)\n"
    "  --help                 show this text\n";

bool readInt(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char* argv[]) {
    using korimaru::startup_server::PageEncoding;
    korimaru::startup_server::ServerOptions options;
    long port = 0;
    std::string portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (arg == "--port" && hasValue && readInt(argv[i + 1], number) && number >= 0 &&
                   number <= 65535) {
            port = number;
            ++i;
        } else if (arg == "--port-file" && hasValue) {
            portFile = argv[++i];
        } else if (arg == "--notice" && hasValue) {
            options.notice = argv[++i];
        } else if (arg == "--stop-code" && hasValue) {
            options.stopCode = argv[++i];
        } else if (arg == "--encoding" && hasValue &&
                   (std::string(argv[i + 1]) == "shift_jis" ||
                    std::string(argv[i + 1]) == "utf-8")) {
            options.encoding =
                std::string(argv[++i]) == "utf-8" ? PageEncoding::Utf8 : PageEncoding::ShiftJis;
        } else if (arg == "--date-shift-minutes" && hasValue && readInt(argv[i + 1], number)) {
            options.date.shift = std::chrono::minutes{number};
            ++i;
        } else {
            std::fprintf(stderr, "korimaru-startup-server: bad option %s\n%s", arg.c_str(), Usage);
            return 2;
        }
    }

    // Wait for the end signals in this thread rather than in a handler.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr); // the server's thread inherits it

    korimaru::startup_server::StartupServer server(options);
    const auto bound = server.start("127.0.0.1", static_cast<int>(port));
    if (!bound) {
        std::fprintf(stderr,
                     "korimaru-startup-server: cannot serve on 127.0.0.1:%ld "
                     "(port in use, or a notice that Shift-JIS cannot hold)\n",
                     port);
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

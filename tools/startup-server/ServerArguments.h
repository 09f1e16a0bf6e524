#pragma once

// The command line of korimaru-startup-server, read into what the server
// needs; every mistake is refused with a message saying what is wrong.

#include "StartupServer.h"

#include <optional>
#include <string>
#include <vector>

namespace korimaru::startup_server {

inline constexpr const char* ServerUsage =
    "Usage: korimaru-startup-server [options]\n"
    "  --port N               port on 127.0.0.1 (default 0: pick a free one)\n"
    "  --port-file FILE       write the bound port to FILE once listening\n"
    "  --notice TEXT          the page's notice (UTF-8; <BR> for a line break;\n"
    "                         \"\": the notice marker alone, at the page's end)\n"
    "  --stop-code CODE       a remote stop marker with CODE\n"
    "  --encoding ENC         shift_jis (default) or utf-8\n"
    "  --date-shift-minutes N the Date header runs N minutes ahead (negative: behind),\n"
    "                         at most a year (527040 minutes) either way\n"
    "  --help                 show this text\n";

// How far the Date header may be shifted either way: a leap year of minutes,
// far more than any clock test needs and far from where the time arithmetic
// could overflow.
inline constexpr long long MaxDateShiftMinutes = 366LL * 24 * 60;

struct ServerArguments {
    ServerOptions options;
    int port = 0;
    std::string portFile;
    bool help = false;
};

// The arguments after the program's name; nullopt with `error` set (one line,
// no usage text) on a mistake.
std::optional<ServerArguments> parseServerArguments(const std::vector<std::string>& args,
                                                    std::string& error);

} // namespace korimaru::startup_server

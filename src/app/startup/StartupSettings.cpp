#include "app/startup/StartupSettings.h"

#include <charconv>

namespace korimaru {

namespace {

constexpr long MaxTimeoutMs = 600000;

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool readTimeout(std::string_view text, std::chrono::milliseconds& out) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 1 ||
        value > MaxTimeoutMs) {
        return false;
    }
    out = std::chrono::milliseconds{value};
    return true;
}

bool readBool(std::string_view text, bool& out) {
    if (text == "true" || text == "1" || text == "yes") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0" || text == "no") {
        out = false;
        return true;
    }
    return false;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

const char* const StartupUsage =
    "Usage: korimaru [options]\n"
    "  --settings FILE       read FILE instead of korimaru.ini beside the program\n"
    "  --page URL            the start-up page's address\n"
    "  --clock-sites U1,U2,U3,U4\n"
    "                        the four clock sites' addresses\n"
    "  --allow-plain-http    allow http:// addresses (a local start-up server)\n"
    "  --timeout-ms N        each time-out of a request, 1-600000 ms (default 20000)\n"
    "  --help                show this text\n";

HttpRequestOptions StartupSettings::requestOptions() const {
    return {HttpTimeouts::all(timeout), allowPlainHttp};
}

std::optional<StartupOptions> parseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
    StartupOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--allow-plain-http") {
            options.allowPlainHttp = true;
        } else if (arg == "--settings") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.settingsFile = v;
        } else if (arg == "--page") {
            if (!value(v)) {
                return std::nullopt;
            }
            options.page = v;
        } else if (arg == "--clock-sites") {
            if (!value(v)) {
                return std::nullopt;
            }
            std::array<std::string, 4> sites;
            size_t start = 0;
            for (size_t k = 0; k < sites.size(); ++k) {
                const size_t comma = v.find(',', start);
                const bool last = k + 1 == sites.size();
                if (last != (comma == std::string::npos)) {
                    error = "--clock-sites needs exactly four comma-separated addresses";
                    return std::nullopt;
                }
                sites[k] = v.substr(start, last ? std::string::npos : comma - start);
                start = comma + 1;
            }
            options.clockSites = sites;
        } else if (arg == "--timeout-ms") {
            std::chrono::milliseconds timeout{};
            if (!value(v)) {
                return std::nullopt;
            }
            if (!readTimeout(v, timeout)) {
                error = "--timeout-ms needs a whole number from 1 to 600000";
                return std::nullopt;
            }
            options.timeout = timeout;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

bool applySettingsText(StartupSettings& settings, std::string_view text, std::string& error) {
    size_t lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (lineNo == 1 && startsWith(line, "\xEF\xBB\xBF")) {
            line = trimmed(line.substr(3)); // a UTF-8 byte-order mark
        }
        if (line.empty() || line[0] == '#' || line[0] == ';' ||
            (line.front() == '[' && line.back() == ']')) {
            continue;
        }
        const size_t eq = line.find('=');
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (eq == std::string_view::npos) {
            error = where + "expected key = value";
            return false;
        }
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (key == "page") {
            settings.page = value;
        } else if (startsWith(key, "clock_site") && key.size() == 11 && key[10] >= '1' &&
                   key[10] <= '4') {
            settings.clockSites[static_cast<size_t>(key[10] - '1')] = value;
        } else if (key == "allow_plain_http") {
            if (!readBool(value, settings.allowPlainHttp)) {
                error = where + "allow_plain_http is true or false";
                return false;
            }
        } else if (key == "timeout_ms") {
            if (!readTimeout(value, settings.timeout)) {
                error = where + "timeout_ms is a whole number from 1 to 600000";
                return false;
            }
        } else {
            error = where + "unknown key " + std::string(key);
            return false;
        }
    }
    return true;
}

void applyStartupOptions(StartupSettings& settings, const StartupOptions& options) {
    if (options.page) {
        settings.page = *options.page;
    }
    if (options.clockSites) {
        settings.clockSites = *options.clockSites;
    }
    if (options.allowPlainHttp) {
        settings.allowPlainHttp = *options.allowPlainHttp;
    }
    if (options.timeout) {
        settings.timeout = *options.timeout;
    }
}

namespace {

// Whether a plain http:// address names this machine. Unencrypted requests are
// only ever made to a start-up server of our own on the loopback interface: a
// page or a date read over the open network could be forged on the way.
bool isLoopbackHttp(const std::string& address) {
    const std::string rest = address.substr(7);
    const std::string host = rest.substr(0, rest.find_first_of("/?#"));
    for (const char* loopback : {"127.0.0.1", "localhost", "[::1]"}) {
        const std::string name = loopback;
        if (host == name || startsWith(host, name + ":")) {
            return true;
        }
    }
    return false;
}

} // namespace

bool validateStartupSettings(const StartupSettings& settings, std::string& error) {
    auto check = [&](const std::string& address, const std::string& name) {
        if (startsWith(address, "https://") && address.size() > 8) {
            return true;
        }
        if (startsWith(address, "http://") && address.size() > 7) {
            if (!settings.allowPlainHttp) {
                error = name + " is a plain http:// address, which needs allow_plain_http = true";
                return false;
            }
            if (!isLoopbackHttp(address)) {
                error = name + " is a plain http:// address of another machine; only a local "
                               "server (127.0.0.1, localhost) may be reached without https";
                return false;
            }
            return true;
        }
        error = name + " is not an https:// address: \"" + address + "\"";
        return false;
    };
    if (!check(settings.page, "page")) {
        return false;
    }
    for (size_t k = 0; k < settings.clockSites.size(); ++k) {
        if (!check(settings.clockSites[k], "clock_site" + std::to_string(k + 1))) {
            return false;
        }
    }
    return true;
}

} // namespace korimaru

#include "ServerArguments.h"

#include <charconv>

namespace korimaru::startup_server {

namespace {

// `text` as a whole number from `low` to `high`: digits only, with a minus sign
// in front when negative, nothing else.
std::optional<long long> wholeNumber(const std::string& text, long long low, long long high) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc{} || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<ServerArguments> parseServerArguments(const std::vector<std::string>& args,
                                                    std::string& error) {
    ServerArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            parsed.help = true;
            continue;
        }
        const bool takesValue = arg == "--port" || arg == "--port-file" || arg == "--notice" ||
                                arg == "--stop-code" || arg == "--encoding" ||
                                arg == "--date-shift-minutes";
        if (!takesValue) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            error = arg + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--port") {
            const auto port = wholeNumber(value, 0, 65535);
            if (!port) {
                error = "--port must be a whole number from 0 to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
            parsed.port = static_cast<int>(*port);
        } else if (arg == "--port-file") {
            parsed.portFile = value;
        } else if (arg == "--notice") {
            parsed.options.notice = value;
        } else if (arg == "--stop-code") {
            parsed.options.stopCode = value;
        } else if (arg == "--encoding") {
            if (value != "shift_jis" && value != "utf-8") {
                error = "--encoding must be shift_jis or utf-8, not \"" + value + "\"";
                return std::nullopt;
            }
            parsed.options.encoding =
                value == "utf-8" ? PageEncoding::Utf8 : PageEncoding::ShiftJis;
        } else {
            const auto minutes = wholeNumber(value, -MaxDateShiftMinutes, MaxDateShiftMinutes);
            if (!minutes) {
                error = "--date-shift-minutes must be a whole number from " +
                        std::to_string(-MaxDateShiftMinutes) + " to " +
                        std::to_string(MaxDateShiftMinutes) + " (a year), not \"" + value + "\"";
                return std::nullopt;
            }
            parsed.options.date.shift = std::chrono::minutes{*minutes};
        }
    }
    return parsed;
}

} // namespace korimaru::startup_server

#include "ServerArguments.h"

#include "platform/Cp932.h"
#include "runtime/Text.h"

#include <charconv>
#include <cstdio>
#include <utility>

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

// The well-formed UTF-8 sequence that starts at `at` (shortest form, no
// surrogate, nothing past U+10FFFF): its length and its code point. Length 0
// when there is none.
struct Utf8Character {
    size_t length = 0;
    char32_t code = 0;
};

Utf8Character utf8CharacterAt(const std::string& text, size_t at) {
    const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return {1, lead};
    }
    // The range the second byte must lie in depends on the lead byte; the
    // later ones are plain continuation bytes 0x80-0xBF.
    Utf8Character c;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        c = {2, static_cast<char32_t>(lead & 0x1F)};
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = {3, static_cast<char32_t>(lead & 0x0F)};
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c = {4, static_cast<char32_t>(lead & 0x07)};
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (at + c.length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return {};
    }
    for (size_t k = 1; k < c.length; ++k) {
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF) {
            return {};
        }
        c.code = (c.code << 6) | (byte(at + k) & 0x3F);
    }
    return c;
}

// What is wrong with the page text `value` of `option`: not UTF-8 (the byte
// where it stops being so), or, when the page goes out in Shift-JIS, a
// character code page 932 has no code for. Empty when nothing is. Positions
// count from 1.
std::string pageTextProblem(const std::string& option, const std::string& value,
                            PageEncoding encoding) {
    size_t character = 0;
    for (size_t at = 0; at < value.size(); ++character) {
        const Utf8Character c = utf8CharacterAt(value, at);
        char shown[16];
        if (c.length == 0) {
            std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(value[at]));
            return option + " is not UTF-8: byte " + std::to_string(at + 1) + " (" + shown +
                   ") does not start a well-formed character";
        }
        const std::string bytes = value.substr(at, c.length);
        if (encoding == PageEncoding::ShiftJis && !toCp932(fromUtf8(bytes))) {
            std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(c.code));
            return option + " holds \"" + bytes + "\" (" + shown + ") at character " +
                   std::to_string(character + 1) +
                   ", which Shift-JIS (code page 932) cannot hold (--encoding utf-8 can)";
        }
        at += c.length;
    }
    return {};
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
            // The page would carry no stop marker at all, which is not what
            // was asked for.
            if (value.empty()) {
                error = "--stop-code must not be empty (leave the option out for a page "
                        "without a stop marker)";
                return std::nullopt;
            }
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
    // Named here, before the server tries to listen: the page could not be
    // built from such a text.
    const std::string noNotice;
    for (const auto& [option, value] :
         {std::pair<const char*, const std::string*>{
              "--notice", parsed.options.notice ? &*parsed.options.notice : &noNotice},
          std::pair<const char*, const std::string*>{"--stop-code", &parsed.options.stopCode}}) {
        error = pageTextProblem(option, *value, parsed.options.encoding);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace korimaru::startup_server

#include "app/startup/StartupSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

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
    "使い方: korimaru [オプション]\n"
    "  --settings FILE       korimaru.ini（プログラムと同じフォルダーのもの、なければ\n"
    "                        /etc/korimaru/korimaru.ini）の代わりに FILE を読む\n"
    "  --page URL            起動ページのアドレス\n"
    "  --clock-sites U1,U2,U3,U4\n"
    "                        時刻を確かめる4つのサイトのアドレス\n"
    "  --allow-plain-http    http:// のアドレスを許す（このマシンの起動サーバーだけ）\n"
    "  --timeout-ms N        要求ごとのタイムアウト（1-600000 ミリ秒、既定 20000）\n"
    "  -h, --help            この説明を表示する\n"
    "  --version             バージョンを表示する\n"
    "korimaru はグラフィカルな画面（X11 または Wayland）で動きます。\n";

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
                error = arg + " には値が必要です。";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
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
                    error = "--clock-sites にはカンマで区切った4つのアドレスが必要です。";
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
                error = "--timeout-ms には1から600000までの整数を指定してください。";
                return std::nullopt;
            }
            options.timeout = timeout;
        } else {
            error = "不明なオプションです: " + arg;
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
        const std::string where = std::to_string(lineNo) + "行目: ";
        if (eq == std::string_view::npos) {
            error = where + "「キー = 値」の形ではありません。";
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
                error = where + "allow_plain_http には true か false を指定してください。";
                return false;
            }
        } else if (key == "timeout_ms") {
            if (!readTimeout(value, settings.timeout)) {
                error = where + "timeout_ms には1から600000までの整数を指定してください。";
                return false;
            }
        } else {
            error = where + "不明なキーです: " + std::string(key);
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

// Whether `host`, as libcurl will connect to it, is this machine. Unencrypted
// requests are only ever made to a start-up server of our own on the loopback
// interface: a page or a date read over the open network could be forged on
// the way.
bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace

bool validateStartupSettings(const StartupSettings& settings, std::string& error) {
    auto check = [&](const std::string& address, const std::string& name) {
        // The address is judged as libcurl reads it, so that what is checked
        // is where the request goes (a user name before "@" is not the host).
        const auto target = urlTarget(address);
        if (target && target->scheme == "https") {
            return true;
        }
        if (target && target->scheme == "http") {
            if (!settings.allowPlainHttp) {
                error = name + " は暗号化しない http:// のアドレスです。使うには "
                               "allow_plain_http = true が必要です。";
                return false;
            }
            if (!isLoopbackHost(target->host)) {
                error = name + " は他のマシンを指す http:// のアドレスです。https を使わずに"
                               "接続できるのはこのマシンのサーバー（127.0.0.1、localhost、"
                               "[::1]）だけです。";
                return false;
            }
            return true;
        }
        error = name + " が https:// のアドレスではありません:「" + address + "」";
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

namespace {

// Why the settings file could not be read, as a sentence.
std::string readFailureReason(ReadFailure failure) {
    switch (failure) {
    case ReadFailure::None:
        break;
    case ReadFailure::Missing:
        return "ファイルが見つかりません。";
    case ReadFailure::NotAFile:
        return "通常のファイルではありません（フォルダーや FIFO など）。";
    case ReadFailure::NoPermission:
        return "読み取りが許可されていません。";
    case ReadFailure::TooLarge:
        return "ファイルが大きすぎます（" + std::to_string(StartupSettings::kFileMaxBytes / 1024) +
               " KiB まで）。";
    case ReadFailure::LinkLoop:
        return "シンボリックリンクが循環しています。";
    case ReadFailure::OthersLink:
        return "他のユーザーのシンボリックリンクです。";
    case ReadFailure::Error:
        break;
    }
    return "読み取り中にエラーが起きました。";
}

// Why a settings file that korimaru found by itself, in `folder`, is not to be
// trusted; empty when it is. Such a file says where the start-up page and the
// clock sites are, so it is read only where no other user could have put it
// there or changed it (the superuser aside): otherwise anyone could point
// korimaru at a server of theirs. See docs/design.md, "Settings".
// `folderReason` names the folder for the user.
// Where the lists of accounts and groups cannot be read, a group that may
// write cannot be told the user's private one: that is the reason, as the
// lock gives it.
std::string untrustedFileReason(const FileStore& files, const std::string& folder,
                                const FileRead& file, const std::string& folderReason) {
    const auto unreadOr = [&files](const std::string& reason) {
        return files.accountListsReadable()
                   ? reason
                   : std::string("ユーザーとグループの一覧を読み込めないため、このファイルやその"
                                 "フォルダーに他のユーザーが書き込めるかどうか分かりません。");
    };
    if (files.othersCanWrite(folder)) {
        return unreadOr(folderReason);
    }
    if (!file.ok()) {
        return readFailureReason(file.failure);
    }
    if (file.folderOthersCanWrite) {
        return unreadOr("このファイルのあるフォルダーには他のユーザーも書き込めます（他のユーザー"
                        "が置き換えたかもしれません）。");
    }
    if (file.othersCanWrite) {
        return unreadOr("このファイルには他のユーザーも書き込めます（他のユーザーが書き換え"
                        "たかもしれません）。");
    }
    return {};
}

const char* const ProgramFolderOthersCanWrite =
    "プログラムのフォルダーには他のユーザーも書き込めます（他のユーザーが置いたフ"
    "ァイルかもしれません）。";
const char* const SystemFolderOthersCanWrite =
    "このファイルのあるフォルダーには他のユーザーも書き込めます（他のユーザーが置いた"
    "ファイルかもしれません）。";

} // namespace

std::string systemSettingsPath(const std::string& programFolder, const std::string& binFolderName,
                               const std::string& fromProgramFolder) {
    const std::filesystem::path folder(programFolder);
    if (fromProgramFolder.empty() || folder.filename() != binFolderName) {
        return {};
    }
    return (folder / fromProgramFolder).lexically_normal().string();
}

bool loadStartupSettings(const StartupOptions& options, const std::string& programFolder,
                         const FileStore& files, StartupSettings& settings, std::string& error,
                         const std::string& systemFile) {
    const bool named = options.settingsFile.has_value();
    std::string path =
        named ? *options.settingsFile : programFolder + "/" + StartupSettings::FileName;
    // A file found by itself is read without following a link of another
    // user's on the way (the superuser's are, the file itself included: an
    // installation may lay it out as a link to a file of the system's). A
    // file the user names is the user's own choice.
    const Links links = named ? Links::Follow : Links::OwnOrSuperuser;
    FileRead file = files.read(path, StartupSettings::kFileMaxBytes, links);
    std::string folder = programFolder;
    const char* folderReason = ProgramFolderOthersCanWrite;
    // Only a name that leads nowhere means there is no file: anything else
    // there, a loop of links included, may be the user's, and is refused with
    // its reason rather than passed over for the system's file or the
    // defaults.
    if (!named && file.failure == ReadFailure::Missing && !systemFile.empty()) {
        path = systemFile;
        file = files.read(path, StartupSettings::kFileMaxBytes, links);
        folder = std::filesystem::path(path).parent_path().string();
        folderReason = SystemFolderOthersCanWrite;
    }
    if (named || file.failure != ReadFailure::Missing) {
        const std::string reason =
            named ? (file.ok() ? std::string() : readFailureReason(file.failure))
                  : untrustedFileReason(files, folder, file, folderReason);
        if (!reason.empty()) {
            error = path + ": 設定ファイルを読み込めません。" + reason;
            return false;
        }
        if (!applySettingsText(settings, file.bytes, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    applyStartupOptions(settings, options);
    return validateStartupSettings(settings, error);
}

} // namespace korimaru

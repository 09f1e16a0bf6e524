#pragma once

// Where korimaru looks at start-up: the start-up page, the four clock sites,
// whether plain HTTP is allowed (only ever for a local start-up server) and the
// time-out of each request. Defaults are built in; a settings file overrides
// them ("korimaru.ini" beside the program, else the system's, such as
// /etc/korimaru/korimaru.ini for a program in /usr/bin), and the command line
// overrides both. Why the files are judged as they are: see docs/design.md,
// "Settings".
//
// The settings file holds "key = value" lines; blank lines and lines starting
// with "#" or ";" are ignored, and so is a "[section]" line. Keys:
//   page               the start-up page's address (https://…/korimaru/)
//   clock_site1 … 4    the four clock sites' addresses
//   allow_plain_http   true or false (default false)
//   timeout_ms         each of the four time-outs of a request, 1-600000
//
// Command-line options: --settings FILE, --page URL,
// --clock-sites URL1,URL2,URL3,URL4, --allow-plain-http, --timeout-ms N, --help,
// --version.

#include "platform/FileStore.h"
#include "platform/Http.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korimaru {

struct StartupSettings {
    static constexpr const char* FileName = "korimaru.ini";
    // A longer settings file is refused unread: a few lines are all it holds.
    static constexpr size_t kFileMaxBytes = 64 * 1024;

    std::string page = "https://korimaru.jp/korimaru/";
    // 1, 2: Japanese web portals; 3: a search engine's Japanese site; 4: the
    // Japanese page of a news portal.
    std::array<std::string, 4> clockSites = {
        "https://www.yahoo.co.jp/",
        "https://www.goo.ne.jp/",
        "https://www.google.co.jp/",
        "https://www.msn.com/ja-jp",
    };
    bool allowPlainHttp = false;
    std::chrono::milliseconds timeout{20000};

    HttpRequestOptions requestOptions() const;
};

// What the command line asked for; an option not given is empty.
struct StartupOptions {
    bool help = false;
    bool version = false;
    std::optional<std::string> settingsFile;
    std::optional<std::string> page;
    std::optional<std::array<std::string, 4>> clockSites;
    std::optional<bool> allowPlainHttp;
    std::optional<std::chrono::milliseconds> timeout;
};

// The command-line help text.
extern const char* const StartupUsage;

// Reads the program's arguments (without the program name). On a mistake
// returns nullopt and puts a Japanese description (UTF-8) into `error`.
std::optional<StartupOptions> parseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error);

// Applies the settings file's text to `settings`. On a mistake returns false,
// leaves `settings` partly changed and describes the mistake (with its line
// number) in Japanese in `error`.
bool applySettingsText(StartupSettings& settings, std::string_view text, std::string& error);

// Applies what the command line gave.
void applyStartupOptions(StartupSettings& settings, const StartupOptions& options);

// Checks the finished settings: every address is https://, or http:// when
// plain HTTP is allowed and the host libcurl will connect to is this machine
// (127.0.0.1, localhost, [::1]). False with a Japanese `error` otherwise.
bool validateStartupSettings(const StartupSettings& settings, std::string& error);

// The system's settings file for a program in `programFolder`, installed with
// its settings file at `fromProgramFolder` relative to its folder
// ("../../etc/korimaru/korimaru.ini" for a program in /usr/bin): that path,
// without its "." and ".." (/etc/korimaru/korimaru.ini), when the program's
// folder is named `binFolderName` as the installed program's is; empty
// otherwise (a program that was never installed, such as a build's, has
// none).
std::string systemSettingsPath(const std::string& programFolder, const std::string& binFolderName,
                               const std::string& fromProgramFolder);

// The whole of it: the settings file (the one the options name, else
// korimaru.ini in `programFolder` unless that name leads nowhere: a loop of
// links there counts as a file that cannot be read; where it does, the
// system's file `systemFile` on the same terms, unless that is empty), then
// the options, then the check. Needs no window system, so mistakes are reported on any terminal.
// False with a Japanese `error` (naming the file when the mistake is there). A
// file that cannot be read is refused with "設定ファイルを読み込めません。" and
// the reason (missing, not a regular file, no permission, longer than
// kFileMaxBytes, a loop of links). korimaru.ini beside the program is refused
// so too where another user than the superuser could have put it there or
// changed it: where another user can write `programFolder` or the file
// (FileStore's othersCanWrite), or a link of another user's stands on the way
// to it. The system's file is refused for the same reasons, its own folder
// standing for the program's: whoever can change it can send korimaru
// anywhere. A file the options name is read as the system finds it.
bool loadStartupSettings(const StartupOptions& options, const std::string& programFolder,
                         const FileStore& files, StartupSettings& settings, std::string& error,
                         const std::string& systemFile = {});

} // namespace korimaru

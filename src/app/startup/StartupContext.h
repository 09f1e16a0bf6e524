#pragma once

// What the start-up procedures work with besides the session: the window port,
// the start-up windows, the HTTP client, the clock, the random numbers, the
// files, the addresses, and the hooks for the single-instance test and the
// table build. The program makes one for the whole run (the notice window
// still uses it after the road); tests make one from fakes.

#include "app/startup/StartupSettings.h"
#include "app/startup/StartupWindows.h"
#include "platform/FileStore.h"
#include "platform/Http.h"
#include "platform/LocalClock.h"
#include "platform/RandomSource.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace korimaru {

struct StartupContext {
    UiPort& ui;
    StartupWindows& windows;
    HttpClient& http;
    const LocalClock& clock;
    RandomSource& random;
    FileStore& files;
    StartupSettings settings;
    // The folder of the program's executable, as the file system's bytes
    // (AppFolderPath takes it).
    std::string programFolder;
    // True when another instance of the program holds the single-instance lock.
    // Throws StartupRefused when the lock cannot be made at all (the road then
    // ends with its start-up error message and the reason).
    std::function<bool()> anotherInstanceRunning;
    // Builds the start-up tables (buildStartupTables in the program); false
    // when the build was stopped or failed.
    std::function<bool(Session&, UiPort&)> buildTables;
    // The user's data folder for korimaru (userDataFolder() in the program):
    // the notice log lives there when the program's folder cannot be written.
    // Empty when the user has none.
    std::string dataFolder{};

    // The notice log file whose read failed (empty when none did): that file is
    // then never written in this run, so a file that could not be read is
    // never replaced.
    std::string unreadableNoticeLog{};
    // The notice log file the write goes to, decided when the log was read
    // (empty before): a file that was not read is never replaced.
    std::string noticeLogTarget{};
    // The text of the log of the other place (beside the program or in the
    // data folder), as read: a notice it holds is known too.
    Text otherNoticeLog{};
    // The notice log file's bytes as read, and how many characters of
    // NoticeLog they decoded to: the write keeps those bytes as they were.
    std::string noticeLogBytes{};
    size_t noticeLogReadChars = 0;
};

// Thrown at a message-processing point of the road when the user has closed
// the wait window there, and by a request that a close or a stop ended: the
// program ends at once, without a word. Deliberately not a std::exception, so
// that the procedures that swallow their own errors (the clock check, the page
// fetch) let it through.
struct StartupQuit {};

// Thrown on the road when start-up cannot go on for a reason the user should
// read (the single-instance lock cannot be made, and why): the road ends with
// its start-up error message followed by that reason, in Japanese.
class StartupRefused : public std::runtime_error {
public:
    StartupRefused(const std::string& what, Text reason)
        : std::runtime_error(what), reason_(std::move(reason)) {}
    const Text& reason() const { return reason_; }

private:
    Text reason_;
};

// A message-processing point of the road: lets the window process its pending
// messages, then throws StartupQuit when closing has begun meanwhile.
void startupPump(Session& s, UiPort& ui);

// A request of the road (`options` from the settings, headers only for the
// clock check). The windows take the user's events while it runs, and a close
// or a stop ends it at once: the request then throws StartupQuit, as it does
// when closing began during a request that still got its answer.
HttpResponse startupRequest(Session& s, StartupContext& c, const std::string& url,
                            HttpRequestOptions options);

} // namespace korimaru

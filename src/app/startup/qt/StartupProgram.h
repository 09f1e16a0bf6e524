#pragma once

// One run of the program: the session, the windows, the platform services and
// the start-up context, wired together. main() makes one, runs the start-up
// road with start(), enters the event loop when the road ended Ready, and
// calls finish() once the loop has returned.

#include "app/MainWindow.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupContext.h"
#include "app/startup/StartupRoad.h"
#include "app/startup/qt/QtStartupWindows.h"
#include "app/startup/qt/WaitWindow.h"
#include "platform/FileStore.h"
#include "platform/Http.h"
#include "platform/InstanceLock.h"
#include "platform/LocalClock.h"
#include "platform/RandomSource.h"
#include "runtime/Session.h"

#include <optional>
#include <string>

namespace korimaru {

class StartupProgram {
public:
    // `programFolder` (the file system's bytes) holds the notice log unless it
    // cannot be written (the user's data folder `dataFolder` then does);
    // `lockPlace` is where the single-instance lock lives (none: this user's
    // own, see InstanceLock).
    StartupProgram(const StartupSettings& settings, const std::string& programFolder,
                   const std::string& dataFolder = userDataFolder(),
                   const std::optional<LockPlace>& lockPlace = std::nullopt);

    StartupProgram(const StartupProgram&) = delete;
    StartupProgram& operator=(const StartupProgram&) = delete;

    // Runs the start-up road.
    StartupOutcome start();

    // The program is ending: closes the notice window if it is still open, so
    // that an acknowledged notice is logged.
    void finish();

    Session& session() { return session_; }
    MainWindow& mainWindow() { return main_; }

private:
    Session session_;
    MainWindow main_; // owns the window port (QtUi) the road talks to
    WaitWindow wait_;
    QtStartupWindows windows_;
    CurlHttpClient http_;
    SystemLocalClock clock_;
    ClockSeededRandom random_;
    DiskFileStore files_;
    InstanceLock lock_;
    StartupContext context_;
};

} // namespace korimaru

/*
 * Wires one run together: the constructor hands the session, windows, services and lock to the
 * start-up context, start() runs the road over that context, and finish() requests the quit and
 * closes a notice still open, whose close event runs the closing work set here.
 */
#include "app/startup/qt/StartupProgram.h"

#include "app/QtUi.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/SingleInstance.h"
#include "tables/BuildStartupTables.h"

#include <QApplication>

namespace korimaru {

StartupProgram::StartupProgram(const StartupSettings& settings, const std::string& programFolder,
                               const std::string& dataFolder,
                               const std::optional<LockPlace>& lockPlace)
    : main_(session_), wait_(session_), windows_(session_, main_, wait_),
      lock_(lockPlace ? InstanceLock(*lockPlace, systemAccounts()) : InstanceLock()),
      context_{main_.ui(),
               windows_,
               http_,
               clock_,
               random_,
               files_,
               settings,
               programFolder,
               [this] { return anotherInstanceRunning(lock_); },
               &buildStartupTables,
               dataFolder} {
    // Set before start() can open the notice; the stored handler keeps this object's address.
    windows_.setNoticeClosing([this] { NoticeWindowClosing(session_, context_); });
    // Closing the main window ends the program even while the notice window
    // is still open.
    QObject::connect(&main_, &MainWindow::closedForGood, qApp, &QCoreApplication::quit);
}

StartupOutcome StartupProgram::start() {
    return StartupRoad(session_, context_);
}

void StartupProgram::finish() {
    // Set first, because the close below runs the notice's closing work before it returns.
    session_.QuitRequested = true;
    if (windows_.noticeWindowOpen()) {
        windows_.closeNoticeWindow();
    }
}

} // namespace korimaru

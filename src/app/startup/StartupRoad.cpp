#include "app/startup/StartupRoad.h"

#include "app/startup/ClockCheck.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/StartupPage.h"
#include "tables/BuildStartupTables.h"

namespace korimaru {

namespace {

void show(UiPort& ui, TextView text, MessageIcon icon) {
    ui.showMessage(Text(text), icon, MessageButtons::Ok);
}

// Ends the program as closing the main window would with ShuttingDown set: no
// question, QuitRequested set, the other windows closed.
StartupOutcome endProgram(Session& s, StartupContext& c) {
    s.ShuttingDown = true;
    s.QuitRequested = true;
    c.windows.hideWaitWindow();
    if (c.windows.noticeWindowOpen()) {
        c.windows.closeNoticeWindow();
    }
    return StartupOutcome::Ended;
}

// Ends the program after a failure, with `message` unless closing has begun.
StartupOutcome endWithMessage(Session& s, StartupContext& c, TextView message, MessageIcon icon) {
    c.windows.hideWaitWindow();
    if (!s.QuitRequested) {
        show(c.ui, message, icon);
    }
    return endProgram(s, c);
}

StartupOutcome runRoad(Session& s, StartupContext& c) {
    // 1. One instance at a time.
    if (c.anotherInstanceRunning()) {
        c.windows.beep();
        show(c.ui, startup_text::AlreadyRunning, MessageIcon::Warning);
        return endProgram(s, c);
    }

    // 2. The wait window stands in for the hidden main window.
    c.windows.hideMainWindow();
    c.windows.showWaitWindow();
    AppFolderPath(s, c.programFolder);
    c.windows.setWaitStatus(Text(startup_text::StatusAccessingServer));

    // 3. The PC clock, against the clock sites in a random rotation, until one
    // agrees.
    for (int site : clockSiteOrder(clockRotation(c.random.nextSingle()))) {
        NetworkClockCheck(s, c, c.settings.clockSites[static_cast<size_t>(site - 1)]);
        if (s.ClockVerified) {
            break;
        }
    }
    if (!s.ClockVerified) {
        return endWithMessage(s, c, startup_text::ClockNotConfirmed, MessageIcon::Information);
    }

    // 4. The run's limits count from here.
    s.StartTime = c.clock.now();
    c.windows.setWaitStatus(Text(startup_text::StatusFetchingData));

    // 5, 6. The character lists and the hidden digit strings (the build sets
    // DataFormLoaded, TablesBuilt and TableFormClosed as it goes); each of the
    // three waits for those flags is one round of message processing.
    const bool built = c.buildTables(s, c.ui);
    for (int wait = 0; wait < 3; ++wait) {
        startupPump(s, c.ui);
    }
    if (!built) {
        if (s.stopRequested()) {
            return endProgram(s, c); // a stopped build ends without a word
        }
        return endWithMessage(s, c, StartupTablesFailedText, MessageIcon::Warning);
    }

    // 7. The main window's controls, still hidden.
    c.windows.setWaitStatus(Text(startup_text::StatusSettingUp));
    c.windows.prepareMainWindow();

    // 8.
    if (s.stopRequested()) {
        return endProgram(s, c);
    }

    // 9. The start-up page; a failed fetch has shown its own message.
    s.ServerPageText = ServerPageFetch(s, c);
    if (s.stopRequested()) {
        return endProgram(s, c);
    }

    // 10.
    s.NoticeText = s.ServerPageText;

    // 11. A remote stop.
    if (RemoteStopCheck(s.ServerPageText)) {
        return endWithMessage(s, c, startup_text::RemoteStop, MessageIcon::Warning);
    }
    startupPump(s, c.ui);

    // 12. A new notice opens the notice window.
    if (ExtractNotice(s, c.ui)) {
        ShowNoticeIfNew(s, c);
    }

    // 13.
    if (s.QuitRequested) {
        return endProgram(s, c);
    }

    // 14. Ready.
    c.ui.setStatus(Text(startup_text::StatusReady));
    c.windows.hideWaitWindow();
    c.windows.showMainWindow();
    s.StartupDone = true;
    return StartupOutcome::Ready;
}

} // namespace

StartupOutcome StartupRoad(Session& s, StartupContext& c) {
    try {
        return runRoad(s, c);
    } catch (const StartupQuit&) {
        return endProgram(s, c);
    } catch (const StartupRefused& refused) {
        // The sentence, a blank line, then what the user can do something
        // about.
        const Text message = Text(startup_text::StartupFailed) + u"\r\n\r\n" + refused.reason();
        return endWithMessage(s, c, message, MessageIcon::Warning);
    } catch (...) {
        return endWithMessage(s, c, startup_text::StartupFailed, MessageIcon::Warning);
    }
}

} // namespace korimaru

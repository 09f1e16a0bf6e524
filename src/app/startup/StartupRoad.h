#pragma once

// The start-up road: everything from launching korimaru to its main window.
// It refuses a second instance, shows the wait window, confirms the PC clock
// against the clock sites, records StartTime, builds the start-up tables,
// prepares the main window, fetches the start-up page, obeys a remote stop,
// offers a new notice and finally shows the main window.
//
// Every way off the road ends the program: ShuttingDown and QuitRequested are
// set, an open notice window is closed (which logs an acknowledged notice) and
// the road returns Ended; the caller then ends the program without entering
// its event loop. Closing the wait window at any message-processing point ends
// it the same way, at once. Any unforeseen error ends it with a message (a
// StartupRefused adds its reason).

#include "app/startup/StartupContext.h"
#include "runtime/Session.h"

namespace korimaru {

enum class StartupOutcome {
    Ready, // the main window is shown and StartupDone is set
    Ended, // the program must end now
};

StartupOutcome StartupRoad(Session& s, StartupContext& c);

} // namespace korimaru

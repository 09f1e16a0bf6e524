/*
 * Turns a quit or stop seen while messages or events are processed into a StartupQuit exception,
 * which unwinds the caller.
 */
#include "app/startup/StartupContext.h"

namespace korimaru {

void startupPump(Session& s, UiPort& ui) {
    ui.pumpMessages();
    if (s.QuitRequested) {
        throw StartupQuit{};
    }
}

HttpResponse startupRequest(Session& s, StartupContext& c, const std::string& url,
                            HttpRequestOptions options) {
    // Overwrites any cancel hook already in the caller's options.
    options.cancel = [&s, &c] {
        c.windows.takeEventsDuringRequest();
        return s.stopRequested();
    };
    HttpResponse response = c.http.get(url, options);
    // Tested before returning, so a cancelled request's response never reaches the caller as an
    // ordinary failure.
    if (s.stopRequested()) {
        throw StartupQuit{};
    }
    return response;
}

} // namespace korimaru

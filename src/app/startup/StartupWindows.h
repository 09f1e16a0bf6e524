#pragma once

// The windows the start-up road drives, as the road sees them: the main
// window (hidden until the road ends), the wait window with its status line,
// and the notice window. The program implements it over Qt widgets; tests
// record what the road did.

#include "runtime/Text.h"

namespace korimaru {

class StartupWindows {
public:
    virtual ~StartupWindows() = default;

    // The system beep.
    virtual void beep() = 0;

    virtual void hideMainWindow() = 0;
    // Shows the main window; an open notice window stays above it.
    virtual void showMainWindow() = 0;
    // Disables the main window's controls for start-up and fills the strength
    // list ("暗号強度1" to "暗号強度4", showing "暗号強度1"), leaving it disabled.
    virtual void prepareMainWindow() = 0;

    // The wait window (topmost, not modal) and its status line.
    virtual void showWaitWindow() = 0;
    virtual void hideWaitWindow() = 0;
    virtual void setWaitStatus(const Text& text) = 0;
    // Called every few tens of milliseconds while a request blocks the road:
    // lets the windows take what the user did meanwhile (closing the wait
    // window sets the session's QuitRequested), so that the request can end
    // at once. Nothing of the road runs meanwhile.
    virtual void takeEventsDuringRequest() = 0;

    // Opens the notice window, not modal and topmost, showing the session's
    // NoticeText. Its closing (by the user, or by closeNoticeWindow) runs
    // NoticeWindowClosing.
    virtual void openNoticeWindow() = 0;
    virtual bool noticeWindowOpen() const = 0;
    virtual void closeNoticeWindow() = 0;
};

} // namespace korimaru

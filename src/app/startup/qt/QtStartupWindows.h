#pragma once

// StartupWindows over the Qt windows: the main window, the wait window and the
// notice window, which it makes when the road first opens it. Closing the wait
// window after the road has finished closes the main window (the program
// ends).

#include "app/startup/StartupWindows.h"
#include "app/startup/qt/NoticeWindow.h"
#include "runtime/Session.h"

#include <functional>
#include <memory>

namespace korimaru {

class MainWindow;
class WaitWindow;

class QtStartupWindows final : public StartupWindows {
public:
    QtStartupWindows(Session& s, MainWindow& main, WaitWindow& wait);
    ~QtStartupWindows() override;

    // What closing the notice window does (NoticeWindowClosing over the
    // program's start-up context); set before the road runs.
    void setNoticeClosing(std::function<void()> closing) { noticeClosing_ = std::move(closing); }

    // The notice window, once opened (nullptr before).
    NoticeWindow* noticeWindow() const { return notice_.get(); }

    void beep() override;
    void hideMainWindow() override;
    void showMainWindow() override;
    void prepareMainWindow() override;
    void showWaitWindow() override;
    void hideWaitWindow() override;
    void setWaitStatus(const Text& text) override;
    void takeEventsDuringRequest() override;
    void openNoticeWindow() override;
    bool noticeWindowOpen() const override;
    void closeNoticeWindow() override;

private:
    Session& s_;
    MainWindow& main_;
    WaitWindow& wait_;
    std::function<void()> noticeClosing_;
    std::unique_ptr<NoticeWindow> notice_;
};

} // namespace korimaru

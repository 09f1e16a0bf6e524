#pragma once

// QtUi: UiPort over the Qt main window. Messages are QMessageBoxes titled
// "korimaru" (their buttons read in Japanese once main has installed the
// qtbase_ja translations); texts cross at the widget boundary through
// LineEnds; the message pump is throttled; the controls' states are the
// window's; the clock is the PC's local clock.

#include "runtime/UiPort.h"

#include <chrono>
#include <functional>

namespace korimaru {

class MainWindow;

class QtUi final : public UiPort {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // pumpMessages() lets Qt process events only once this long has passed
    // since its last real pump.
    static constexpr std::chrono::milliseconds PumpInterval{10};

    // `window` must outlive this object. `clock` is the monotonic clock the
    // pump throttle reads; empty means the coarse monotonic clock (tests pass
    // their own to step time by hand).
    explicit QtUi(MainWindow& window, Clock clock = {});

    MessageAnswer showMessage(const Text& text, MessageIcon icon, MessageButtons buttons) override;
    void setStatus(const Text& text) override;
    Text status() const override;
    Text boxText(TextBox box) const override;
    void setBoxText(TextBox box, const Text& text) override;
    Text keyCodeText() const override;
    Text strengthText() const override;
    void setStrengthText(const Text& text) override;
    void lockForCommand(bool panelsToo) override;
    void enableStopButton() override;
    void setIdleControls() override;
    void closeMainWindow() override;
    std::chrono::local_seconds localNow() const override;
    bool clearClipboard() override;
    bool setClipboardText(const Text& text) override;
    Text clipboardText() const override;
    void pumpMessages() override;

private:
    MainWindow& window_;
    Clock clock_;
    bool pumpedOnce_ = false;
    std::chrono::steady_clock::time_point lastPump_{};
};

} // namespace korimaru

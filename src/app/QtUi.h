#pragma once

// QtUi: UiPort over the Qt main window. Messages are QMessageBoxes titled
// "korimaru" (their buttons read in Japanese once main has installed the
// qtbase_ja translations); texts cross at the widget boundary through
// LineEnds; the message pump runs only when its ticker says so
// (platform/PumpTicker.h); the controls' states are the window's; the clock
// is the PC's local clock.

#include "platform/PumpTicker.h"
#include "runtime/UiPort.h"

#include <chrono>
#include <optional>

namespace korimaru {

class MainWindow;

class QtUi final : public UiPort {
public:
    // pumpMessages() lets Qt process events only once this long has passed
    // since its last real pump ended.
    static constexpr std::chrono::milliseconds PumpInterval = kWindowPumpInterval;

    // `window` must outlive this object. Without `pumpInterval` the pump is
    // due only when a test ticks pumpTicker() by hand.
    explicit QtUi(MainWindow& window,
                  std::optional<std::chrono::milliseconds> pumpInterval = PumpInterval);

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
    // A pump point costs one relaxed load of the ticker's flag; Qt runs only
    // when an interval has passed.
    void pumpMessages() override;
    int64_t passPumpPoints(int64_t count) override;

    PumpTicker& pumpTicker() { return ticker_; }

private:
    MainWindow& window_;
    PumpTicker ticker_;
};

} // namespace korimaru

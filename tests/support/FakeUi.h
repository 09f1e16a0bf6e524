#pragma once

// FakeUi: a scripted main window for tests. It answers questions from a queue
// (then from a default answer), records every message box and every status
// line it is shown, keeps the boxes, the key box, the strength list and the
// clipboard in memory, keeps the states the commands set on the controls (locked,
// stop button, closed) and a clock the test sets, counts the message pumps and
// runs the actions a test scheduled for given pumps (press the stop button,
// confirm a close).
//
// The boxes keep exactly the text they were given, lone CR and LF included, so
// tests can also put in what only a Windows box could hold.

#include "runtime/UiPort.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace korimaru::testing {

class FakeUi final : public UiPort {
public:
    // One message box as it was shown, and the answer it gave.
    struct Message {
        Text text;
        MessageIcon icon;
        MessageButtons buttons;
        MessageAnswer answer;
    };

    // --- Script -------------------------------------------------------------

    // Queues the answer to the next question (a box with Yes/No/Cancel). OK
    // boxes answer Ok and take nothing from the queue. Queuing Ok for a
    // question is a mistake in the test and throws std::logic_error when the
    // question comes.
    void queueAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    // The answer to a question when the queue is empty (Yes unless set).
    void setDefaultAnswer(MessageAnswer answer) { defaultAnswer_ = answer; }
    // Answers not yet taken from the queue.
    std::size_t pendingAnswers() const { return answers_.size(); }

    // Runs `action` inside the pump numbered `pump` (the first pump is 1).
    // Several actions may share one pump; they run in the order given. Tests
    // use it to press the stop button (set AbortOrError) or to confirm a close
    // (set QuitRequested) in the middle of a command.
    void atPump(uint64_t pump, std::function<void()> action);

    // Makes the clipboard writers fail (return false) or succeed again.
    void setClipboardFails(bool fails) { clipboardFails_ = fails; }

    // --- What the window holds (set by tests like a user would) ---------------

    void setKeyCodeText(const Text& text) { keyCode_ = text; }
    // The PC's clock as the commands read it (2025-06-15 12:00:00 unless set).
    void setLocalNow(std::chrono::local_seconds now) { now_ = now; }

    // --- Records ------------------------------------------------------------

    const std::vector<Message>& messages() const { return messages_; }
    // Every text written to the status line, in order (the empty text too).
    const std::vector<Text>& statusHistory() const { return statuses_; }
    // How many times pumpMessages() was called.
    uint64_t pumpCount() const { return pumps_; }
    // Every text written to the upper box, in order.
    const std::vector<Text>& upperBoxHistory() const { return upperHistory_; }

    // The controls as the commands left them.
    bool locked() const { return locked_; }
    bool panelsLocked() const { return panelsLocked_; }
    bool stopEnabled() const { return stopEnabled_; }
    int idleCount() const { return idleCount_; } // setIdleControls() calls
    bool mainWindowClosed() const { return closed_; }

    // --- UiPort -------------------------------------------------------------

    MessageAnswer showMessage(const Text& text, MessageIcon icon, MessageButtons buttons) override;
    void setStatus(const Text& text) override;
    Text status() const override { return status_; }
    Text boxText(TextBox box) const override;
    void setBoxText(TextBox box, const Text& text) override;
    Text keyCodeText() const override { return keyCode_; }
    Text strengthText() const override { return strength_; }
    void setStrengthText(const Text& text) override { strength_ = text; }
    void lockForCommand(bool panelsToo) override;
    void enableStopButton() override { stopEnabled_ = true; }
    void setIdleControls() override;
    void closeMainWindow() override { closed_ = true; }
    std::chrono::local_seconds localNow() const override { return now_; }
    bool clearClipboard() override;
    bool setClipboardText(const Text& text) override;
    Text clipboardText() const override { return clipboard_; }
    void pumpMessages() override;
    // Passes the points up to the next pump that runs actions at once; they
    // count in pumpCount() like single pumps.
    int64_t passPumpPoints(int64_t count) override;

private:
    std::deque<MessageAnswer> answers_;
    MessageAnswer defaultAnswer_ = MessageAnswer::Yes;
    std::map<uint64_t, std::vector<std::function<void()>>> pumpActions_;
    bool clipboardFails_ = false;

    std::vector<Message> messages_;
    std::vector<Text> statuses_;
    uint64_t pumps_ = 0;
    std::vector<Text> upperHistory_;

    bool locked_ = false;
    bool panelsLocked_ = false;
    bool stopEnabled_ = false;
    int idleCount_ = 0;
    bool closed_ = false;
    std::chrono::local_seconds now_ =
        std::chrono::local_days{std::chrono::year{2025} / 6 / 15} + std::chrono::hours{12};

    Text status_;
    Text upper_;
    Text lower_;
    Text keyCode_;
    Text strength_ = u"暗号強度1";
    Text clipboard_;
};

} // namespace korimaru::testing

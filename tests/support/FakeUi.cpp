/*
 * Keeps the window state in plain members, so commands run against memory and tests read back what
 * they left. Pump calls drive scheduled actions: both pump methods advance one counter, and an
 * action runs inside the call that brings the counter to its number. Schedule an action before the
 * counter reaches that pump, or it stays in the map unrun.
 */
#include "support/FakeUi.h"

#include <stdexcept>
#include <utility>

namespace korimaru::testing {

void FakeUi::atPump(uint64_t pump, std::function<void()> action) {
    if (pump == 0) {
        throw std::logic_error("FakeUi::atPump: pumps are numbered from 1");
    }
    pumpActions_[pump].push_back(std::move(action));
}

MessageAnswer FakeUi::showMessage(const Text& text, MessageIcon icon, MessageButtons buttons) {
    MessageAnswer answer = MessageAnswer::Ok;
    if (buttons == MessageButtons::YesNoCancel) {
        answer = defaultAnswer_;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        // Throws after the answer left the queue but before the box is recorded.
        if (answer == MessageAnswer::Ok) {
            throw std::logic_error("FakeUi: Ok is no answer to a Yes/No/Cancel question");
        }
    }
    messages_.push_back({text, icon, buttons, answer});
    return answer;
}

void FakeUi::setStatus(const Text& text) {
    status_ = text;
    statuses_.push_back(text);
}

Text FakeUi::boxText(TextBox box) const {
    return box == TextBox::Upper ? upper_ : lower_;
}

void FakeUi::setBoxText(TextBox box, const Text& text) {
    (box == TextBox::Upper ? upper_ : lower_) = text;
    if (box == TextBox::Upper) {
        upperHistory_.push_back(text);
    }
}

void FakeUi::lockForCommand(bool panelsToo) {
    locked_ = true;
    panelsLocked_ = panelsToo;
}

void FakeUi::setIdleControls() {
    locked_ = false;
    panelsLocked_ = false;
    stopEnabled_ = false;
    ++idleCount_;
}

bool FakeUi::clearClipboard() {
    if (clipboardFails_) {
        return false;
    }
    clipboard_.clear();
    return true;
}

bool FakeUi::setClipboardText(const Text& text) {
    // A failing write leaves the earlier clipboard content in place.
    if (clipboardFails_) {
        return false;
    }
    clipboard_ = text;
    return true;
}

void FakeUi::pumpMessages() {
    ++pumps_;
    auto it = pumpActions_.find(pumps_);
    if (it == pumpActions_.end()) {
        return;
    }
    // Take the actions out first: an action may schedule further ones.
    std::vector<std::function<void()>> actions = std::move(it->second);
    // Erasing first means an action scheduled for this same pump makes a new entry that never
    // runs.
    pumpActions_.erase(it);
    for (auto& action : actions) {
        action();
    }
}

int64_t FakeUi::passPumpPoints(int64_t count) {
    // The points up to the next one that runs actions do nothing.
    const auto next = pumpActions_.upper_bound(pumps_);
    const auto n = static_cast<uint64_t>(count);
    // An action exactly at the last point still counts as reached.
    if (next == pumpActions_.end() || next->first > pumps_ + n) {
        pumps_ += n;
        return count;
    }
    const uint64_t toAction = next->first - pumps_;
    // Stops one short because pumpMessages adds the last point. At pump 3 with an action at 7 and
    // count 10, the counter goes to 6, then 7, and 4 is returned.
    pumps_ += toAction - 1;
    pumpMessages();
    return static_cast<int64_t>(toAction);
}

} // namespace korimaru::testing

#pragma once

// NoWindowUi: the UiPort of a run with no window at all (the constants
// generator, benchmarks). Every message pump does nothing, a message box is
// answered at once (Ok, or the set answer for a question), the boxes, the
// status line and the clipboard keep what they are given, the key box holds
// the set key code and the clock stands at the set time. Nothing here ever
// sets a stop flag.

#include "runtime/UiPort.h"

#include <utility>

namespace korimaru {

// What a window-less run answers and shows. By default: Cancel to every
// question, an empty key box, and the clock at the zero date.
struct NoWindowSetup {
    MessageAnswer questionAnswer = MessageAnswer::Cancel;
    Text keyCode;
    std::chrono::local_seconds now{};
};

// A window that wants its pumps to cost what a real window's cost derives
// from it and overrides both pumpMessages() and passPumpPoints().
class NoWindowUi : public UiPort {
public:
    NoWindowUi() = default;
    explicit NoWindowUi(NoWindowSetup setup) : setup_(std::move(setup)) {}

    MessageAnswer showMessage(const Text&, MessageIcon, MessageButtons buttons) override {
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : setup_.questionAnswer;
    }
    void setStatus(const Text& text) override { status_ = text; }
    Text status() const override { return status_; }
    Text boxText(TextBox box) const override { return box == TextBox::Upper ? upper_ : lower_; }
    void setBoxText(TextBox box, const Text& text) override {
        (box == TextBox::Upper ? upper_ : lower_) = text;
    }
    Text keyCodeText() const override { return setup_.keyCode; }
    Text strengthText() const override { return strength_; }
    bool clearClipboard() override {
        clipboard_.clear();
        return true;
    }
    bool setClipboardText(const Text& text) override {
        clipboard_ = text;
        return true;
    }
    Text clipboardText() const override { return clipboard_; }
    void setStrengthText(const Text& text) override { strength_ = text; }
    void lockForCommand(bool) override {}
    void enableStopButton() override {}
    void setIdleControls() override {}
    void closeMainWindow() override {}
    std::chrono::local_seconds localNow() const override { return setup_.now; }
    void pumpMessages() override {}
    int64_t passPumpPoints(int64_t count) override { return count; }

private:
    NoWindowSetup setup_;
    Text status_;
    Text upper_;
    Text lower_;
    Text strength_;
    Text clipboard_;
};

} // namespace korimaru

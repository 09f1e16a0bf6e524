#pragma once

// What every command does when it ends: the window back to its idle state, and
// nothing of the command's flags or key material left behind.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// The window back in its idle state: the controls' idle states, the input
// box's text as the command found it (SavedInput, when not empty), and an
// empty status line.
void RefreshControls(Session& s, UiPort& ui);

// Wipes and clears the key code and every value derived from it: the key
// snapshot, the key-digest values, the derived key, the key pieces and
// parameters and the table numbers of the cores.
void clearKeyDerivedValues(Session& s);

// Held by a command for its whole run. When the command has ended, by any
// road, it clears the command's stop flags (AbortOrError, UserStop), the
// decrypt core's hand-over (DecryptAttempt, DecryptAbort) and every
// key-derived value, and releases CommandBusy, unless the command ended in the
// quit action: the program is then closing and no further command may start.
class CommandScope {
public:
    explicit CommandScope(Session& s) : s_(s) {}
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    void keepBusy() { keepBusy_ = true; }

private:
    Session& s_;
    bool keepBusy_ = false;
};

} // namespace korimaru

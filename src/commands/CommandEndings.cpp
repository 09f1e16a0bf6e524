/*
 * Puts the window and the session back after a command: RefreshControls resets what is shown, and
 * CommandScope's destructor clears flags and key values whichever way the command leaves.
 */
#include "commands/CommandEndings.h"

#include "runtime/Wipe.h"

namespace korimaru {

void RefreshControls(Session& s, UiPort& ui) {
    ui.setIdleControls();
    if (!s.SavedInput.empty()) {
        ui.setBoxText(TextBox::Upper, s.SavedInput);
    }
    // Empties the status line, so a caller's closing text must be set after this call.
    ui.setStatus(u"");
}

void clearKeyDerivedValues(Session& s) {
    s.clearCommandKeys();
    wipe(s.TailField);
    s.KeyParameter = 0;
    s.KeyOffset = 0;
    s.NumberByteA = 0;
    s.NumberByteB = 0;
    s.KeyChecksumValue = 0;
    s.RoundBias = 0;
    s.SetupByteA = 0;
    s.SetupByteB = 0;
    s.SubstTableStart = 0;
    s.ParamByteA = 0;
    s.ParamByteB = 0;
    s.SubstTableNo = 0;
    s.CodeTableNo = 0;
    s.ShuffleExtraRounds = 0;
}

CommandScope::~CommandScope() {
    s_.AbortOrError = false;
    s_.UserStop = false;
    s_.DecryptAttempt = 0;
    s_.DecryptAbort = false;
    clearKeyDerivedValues(s_);
    if (!keepBusy_) {
        s_.CommandBusy = false;
    }
}

} // namespace korimaru

#pragma once

// UiPort: the main window as the commands and the cipher stages see it.
//
// The commands (encrypt, decrypt, the second decrypt attempt, copy, reset,
// stop) and the stages that let the window breathe reach the window only
// through this interface, never through widgets. The program implements it over
// Qt (app/QtUi); the tests implement it with a scripted window (FakeUi), so the
// whole command road runs headless.
//
// Texts cross this interface exactly as a Windows program holds them: UTF-16,
// one code unit per character, every line end CR LF. Converting to and from
// what a widget keeps is the implementation's business, never the cipher's.

#include "runtime/Text.h"

#include <chrono>
#include <cstdint>

namespace korimaru {

// The icon of a message box. Failures and refusals use Information or Warning;
// a choice the user must make uses Question.
enum class MessageIcon {
    Information,
    Warning,
    Question,
};

// The buttons of a message box: a plain notice has OK only; a question offers
// Yes, No and Cancel, and the caller treats anything but Yes as "no".
enum class MessageButtons {
    Ok,
    YesNoCancel,
};

// The button the user left the box with. Closing a question box without a
// button (Escape, the window's close box) answers Cancel; an OK box always
// answers Ok.
enum class MessageAnswer {
    Ok,
    Yes,
    No,
    Cancel,
};

// The two multi-line boxes of the main window.
enum class TextBox {
    Upper, // Text1: the plain text or ciphertext the user puts in
    Lower, // Text2: the result of the last command
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Shows a modal message box titled "korimaru" with `text`, and returns once
    // the user has closed it. While it is open the window repaints but takes no
    // input. The port shows every box it is asked for: staying silent while the
    // program closes (QuitRequested) is the caller's rule, not the port's.
    virtual MessageAnswer showMessage(const Text& text, MessageIcon icon,
                                      MessageButtons buttons) = 0;

    // The status line (Label3). Setting the empty text clears it.
    virtual void setStatus(const Text& text) = 0;
    virtual Text status() const = 0;

    // The whole text of a box, line ends as CR LF. Setting a box replaces its
    // whole text. A box may keep line breaks rather than the characters that
    // made them: the Qt window reads a lone CR or a lone LF back as CR LF.
    virtual Text boxText(TextBox box) const = 0;
    virtual void setBoxText(TextBox box, const Text& text) = 0;

    // The key box (Text3) as it is now, blanks included and untrimmed. A command
    // reads it once, when it takes the key code, and keeps no longer than it
    // must (the key code never goes to a file, a log or the clipboard).
    virtual Text keyCodeText() const = 0;

    // The text shown in the strength list (Combo1), e.g. "暗号強度3".
    virtual Text strengthText() const = 0;

    // The system clipboard, as plain text. The two writers return false when
    // the window system refused the change; the caller then reports a
    // clipboard error. Reading gives the empty text when the clipboard holds no
    // text (nothing, or only a picture).
    virtual bool clearClipboard() = 0;
    virtual bool setClipboardText(const Text& text) = 0;
    virtual Text clipboardText() const = 0;

    // The strength list's text field. Setting it raises the list's change
    // handler in the window, as typing would.
    virtual void setStrengthText(const Text& text) = 0;

    // ---- The controls' states while a command runs ----

    // The lock of a running command: the command buttons but the stop button,
    // the three boxes (the key box turns light grey) and the strength list are
    // disabled; with `panelsToo` the three panels of the lower part as well. The
    // stop button keeps its state.
    virtual void lockForCommand(bool panelsToo) = 0;
    // Enables the stop button, so the user can stop the running command.
    virtual void enableStopButton() = 0;
    // The idle states that every command restores when it ends, from the
    // boxes' contents: the copy and reset buttons enabled where their box holds
    // text, the encrypt and decrypt buttons, the input box, the key box (light
    // cyan again), the strength list and the panels enabled, the stop button
    // disabled. Neither the boxes' texts nor the status line change.
    virtual void setIdleControls() = 0;

    // The quit action of a command that finds the program closing: the main
    // window goes, and the program ends once the command has returned to the
    // window.
    virtual void closeMainWindow() = 0;

    // The PC's clock: the local date and time, to the second. The run-time
    // limits of the commands and the expiry header are measured with it.
    virtual std::chrono::local_seconds localNow() const = 0;

    // A point where the window may process its pending messages, so that the
    // stop button and a request to close take effect. Called at every point
    // where a command lets the window breathe, often millions of times per
    // command: an implementation may skip calls that come too soon after the
    // last real pump. Handlers run inside this call may set the session's
    // stop flags; the caller tests them after it returns.
    virtual void pumpMessages() = 0;

    // `count` (at least 1) pump points in a row with nothing between them but
    // tests of the stop flags, as `count` calls of pumpMessages() would pass
    // them, except that it returns early, right after a point at which the
    // window ran its handlers, so that the caller tests the flags there.
    // Returns how many points it passed (1 to `count`). A round loop that
    // runs hundreds of thousands of rounds passes its pumps through here in a
    // few calls (runtime/PumpRounds.h). The default passes one point; a port
    // whose pump points mostly do nothing passes all it can at once.
    virtual int64_t passPumpPoints(int64_t count) {
        (void)count;
        pumpMessages();
        return 1;
    }
};

} // namespace korimaru

#include "commands/CiphertextCheck.h"

#include "commands/CommandEndings.h"
#include "commands/DecryptCommand.h"
#include "runtime/NoWindowUi.h"
#include "runtime/Wipe.h"

#include <memory>

namespace korimaru {

namespace {

// The window the scratch decryption sees: a window of its own (the ciphertext
// in its upper box, its own status line, boxes and clipboard, message boxes
// that nobody sees, an OK box answering Ok and a question Yes so that the road
// goes on) with the key code the encrypt command took and its clock. Only the
// message pumps reach the real window; after each, a stop or a close asked for
// there is handed on to the scratch session, whose loops then end as they end
// on a stop.
class ScratchWindow final : public NoWindowUi {
public:
    ScratchWindow(const Session& real, Session& scratch, UiPort& window, const Text& cipher,
                  const Text& key, LocalDateTime now)
        : NoWindowUi(NoWindowSetup{MessageAnswer::Yes, Text(), now}), real_(real),
          scratch_(scratch), window_(window), key_(key) {
        setBoxText(TextBox::Upper, cipher);
    }
    ScratchWindow(const ScratchWindow&) = delete;
    ScratchWindow& operator=(const ScratchWindow&) = delete;
    ~ScratchWindow() override { wipe(key_); }

    Text keyCodeText() const override { return key_; }
    void pumpMessages() override {
        window_.pumpMessages();
        handOnStop();
    }
    int64_t passPumpPoints(int64_t count) override {
        const int64_t passed = window_.passPumpPoints(count);
        handOnStop();
        return passed;
    }

private:
    void handOnStop() {
        scratch_.AbortOrError = scratch_.AbortOrError || real_.AbortOrError;
        scratch_.UserStop = scratch_.UserStop || real_.UserStop;
        scratch_.QuitRequested = scratch_.QuitRequested || real_.QuitRequested;
    }

    const Session& real_;
    Session& scratch_;
    UiPort& window_;
    Text key_; // wiped when the check ends
};

// The scratch copy of the session, as a decrypt command would find it at the
// start of a run of its own: no command running, no flag set, no count spent.
// Its key material is wiped when it goes, whichever way the check ends. The
// walk memo comes along and stays in use: it serves the copy's own tables,
// which hold the same digit strings.
class ScratchSession {
public:
    explicit ScratchSession(const Session& real) : s_(std::make_unique<Session>(real)) {
        // Nothing of the encrypt command's own key values is carried over: the
        // decrypt road derives its own from the key code.
        clearKeyDerivedValues(*s_);
        s_->CommandBusy = false;
        s_->AbortOrError = false;
        s_->UserStop = false;
        s_->QuitRequested = false;
        s_->ShuttingDown = false;
        s_->DecryptAttempt = 0;
        s_->DecryptAbort = false;
        s_->WrongKeyCount = 0;
        s_->DecryptCount = 0;
        wipe(s_->SavedInput);
    }
    ScratchSession(const ScratchSession&) = delete;
    ScratchSession& operator=(const ScratchSession&) = delete;
    ~ScratchSession() {
        clearKeyDerivedValues(*s_);
        wipe(s_->SavedInput);
    }

    Session& get() { return *s_; }

private:
    std::unique_ptr<Session> s_;
};

} // namespace

CiphertextCheck checkCiphertext(const Session& s, UiPort& ui, const CommandStages& stages,
                                const Text& cipher, const Text& plain, LocalDateTime now) {
    ScratchSession scratch(s);
    ScratchWindow window(s, scratch.get(), ui, cipher, s.KeyCode, now);
    Command2_Click(scratch.get(), window, stages);
    if (s.AbortOrError || s.QuitRequested) {
        return CiphertextCheck::Stopped;
    }
    return scratch.get().DecryptCount == 1 && window.boxText(TextBox::Lower) == plain
               ? CiphertextCheck::Decrypts
               : CiphertextCheck::Mismatch;
}

} // namespace korimaru

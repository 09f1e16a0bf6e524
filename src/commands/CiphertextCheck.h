#pragma once

// The encrypt command's last check before it shows a ciphertext: the
// ciphertext is decrypted as the decrypt command would decrypt it, and shown
// only when the plain text comes back. A ciphertext that the road cannot read
// back is never shown, whatever fault made it.
//
// The decryption runs on a scratch copy of the session, with the key code the
// encrypt command took, behind a window that shows nothing: no message box, no
// status line, no box, no clipboard and no control of the real window
// changes, and no counter, flag, table number or key value of the real session
// moves. The scratch copy's key material is wiped when the check ends. The real
// window's message pumps still run, and a stop or a close asked for during the
// check stops the check at once.

#include "commands/CommandStages.h"

namespace korimaru {

enum class CiphertextCheck {
    Decrypts, // the decryption gives the plain text back
    Mismatch, // it does not (a refusal, an error, another text)
    Stopped,  // the user stopped the command or closed the window meanwhile
};

// Decrypts `cipher` with `s.KeyCode` through `stages` on a scratch copy of `s`,
// as the decrypt command would at `now`, and compares what it would show with
// `plain`, the text the encrypt command encrypted (line ends as CR LF).
CiphertextCheck checkCiphertext(const Session& s, UiPort& ui, const CommandStages& stages,
                                const Text& cipher, const Text& plain, LocalDateTime now);

} // namespace korimaru

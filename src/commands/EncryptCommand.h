#pragma once

// The encrypt command, run by the encrypt button ("暗号化(&D)"): the plain text
// of the upper box and the key code of the key box become a ciphertext in the
// lower box.
//
// It checks the run's time limits and counter, the text and the key code
// (each refusal with its message), asks about line ends and Backspace
// characters, refuses weak key codes, then runs the encrypt road: phrase
// packing, KeyParameter, the repetition check, the key-digest values, the
// key-code setup, the encrypt core, the strength letter, the pass driver and
// the candidate stage. Every end puts the window back into its idle state.
//
// How it differs from a literal reading of its road, on purpose:
//  - every lone CR and lone LF of the plain text becomes CR LF after the
//    line-end questions, as they promise, so that a line end always comes
//    back as CR LF and a lone CR is never read back as a phrase token;
//  - the text packed is the text the checks accepted (with the Backspace
//    replacement), never the box read again after the window has breathed;
//  - a stop during the packing or the repetition check ends quietly as a stop,
//    not as a repetition refusal;
//  - a stop or a close during the candidate stage takes the stop path;
//  - the key code is read once, when the checks take it (Session::KeyCode),
//    and every stage works with that, never with the key box, which stays
//    editable until the lock;
//  - a key code holding U+0000 (which the key digest cannot read) is refused
//    with its own message before any work;
//  - a run-time error after the user's stop (a stage cut short by the stop,
//    then the next one raising on it) ends as a stop, with no error box;
//  - the ciphertext is shown only after it has been decrypted, as the
//    decrypt command would decrypt it, back to the text asked for
//    (CiphertextCheck.h); otherwise the command ends with "エンコードエラー。"
//    and shows nothing;
//  - the command's stop flags, the key code and every key-derived value are
//    wiped when it ends.

#include "commands/CommandStages.h"

namespace korimaru {

void Command1_Click(Session& s, UiPort& ui, const CommandStages& stages);

} // namespace korimaru

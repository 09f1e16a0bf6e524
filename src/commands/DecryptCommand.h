#pragma once

// The decrypt command, run by the decrypt button ("復号化(&C)"): the ciphertext
// of the upper box and the key code of the key box give the plain text in the
// lower box.
//
// It checks the run's time limits, the wrong-key and decryption counters, the
// key code and the ciphertext (each refusal with its message), then runs the
// decrypt road: the key-digest values, KeyParameter, the final transposition
// undone, the key-code setup, the marker and the candidate read back, the pass
// driver, the strength letter and the decrypt core. When the core fails
// silently the whole road runs once more (DecryptRetry, the second attempt);
// then the expiry header, the phrase unpacking and the output. A successful
// decryption shows no box, only "完了" in the status line.
//
// How it differs from a literal reading of its road, on purpose:
//  - a stop (the stop button or a confirmed close) is never a failure: it is
//    not retried and costs no wrong key code;
//  - one failed command adds at most one wrong key code: the second attempt
//    runs only after a silent failure, and a failure the decrypt core has
//    already counted is not counted again;
//  - a decryption shown by the second attempt counts like any other;
//  - a failure inside the second attempt costs one wrong key code as well;
//  - a counted candidate's round count outside 1-26 is read as "not a
//    ciphertext of this key", never run;
//  - the key code and the ciphertext are read once, when the checks take
//    them, and both attempts work on those (the key code as
//    Session::KeyCode, which every stage reads instead of the key box);
//  - a key code holding U+0000 (which the key digest cannot read) is refused
//    with its own message before any work, and costs no wrong key code;
//  - a run-time error after the user's stop, in either attempt, ends as a
//    stop: no error box, no wrong key code;
//  - a close confirmed during the first attempt takes the stop ending, so the
//    window is idle again before it closes;
//  - the command's stop flags, the decrypt core's hand-over, the key code and
//    every key-derived value are wiped when it ends, and CommandBusy is held
//    until then;
//  - the strength read from the ciphertext serves this decryption only: when
//    the command ends, the strength is again the one the strength list shows,
//    so that the next encryption uses what the user sees;
//  - a stop pressed during the phrase unpacking (which does not stop) leaves
//    "中止されました。" in the status line under the text it shows;
//  - a text longer than MaxCipherLength is refused before any work with
//    "復号化する文字列が長すぎます。", as the other texts that cannot be a
//    ciphertext are: one wrong key code, the information icon.

#include "commands/CommandStages.h"

#include <cstdint>

namespace korimaru {

// The longest text the decrypt command reads as a ciphertext. The longest the
// encrypt command writes today is about 1,030 characters (one kanji and 24
// lone line feeds, which pass as 25 characters and become CR LF, at strength
// 4; such a text never comes from the window, whose line ends are CR LF, and
// whose texts gave at most about 710; the tests keep it under a quarter of
// this bound), and a text with an expiry header is longer by 16 characters of
// plain text at most. A paste beyond it (a whole
// file, say) would only cost time before it failed.
inline constexpr int32_t MaxCipherLength = 10000;

void Command2_Click(Session& s, UiPort& ui, const CommandStages& stages);

} // namespace korimaru

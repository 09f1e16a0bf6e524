#pragma once

// The key-code setup: turns the command's key code (Session::KeyCode, the key
// box's text as the command read it, trimmed of its blanks) into the derived
// key string DerivedKey and the key parameters the cores and the pass drivers
// read: NumberByteA/B, KeyChecksumValue, KeyPiece1-6, RoundBias, TailField,
// SetupByteA/B, ParamByteA/B and SubstTableStart.
//
// It runs the same on both roads, so the decrypting side rebuilds exactly the
// values the encrypting side had, and it is a pure function of the key code
// (with KeyFive and KeyParameter, which the command set from the same key):
// TailField is cleared when it starts and ParamByteA/B before KeyParams, so
// nothing of an earlier command can leak in. The derived key is decimal digits
// only and at least kDerivedKeyMinLength long for every key code the commands
// pass; a violation would be an internal fault, which fails the setup.
//
// Endings:
//  - an empty key code: DerivedKey empty, nothing else written, no message;
//  - a stop (stop button or closing) during the setup: it returns quietly with
//    the stop flag set, never with an error message;
//  - a run-time error or internal fault of any step (a KeyParams failure
//    included): the status line and DerivedKey emptied, "鍵コードを設定中に
//    エラーしました。" shown (not while the program closes), AbortOrError set.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// The key-code transposition rounds the setup ends with (KeyTransposeRounds
// of output/KeyTransposeComposite.h). That layer stands above the key layer,
// so the commands hand the stage in.
using KeyTransposeStage = Text (*)(Session&, UiPort&, const Text& text, const Text& count);

// The shortest derived key any key code gives must be at least this long, so
// that it never recurs in a ciphertext by chance.
inline constexpr int32_t kDerivedKeyMinLength = 12;

void SetKeyCode(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds);

// The message of a failed setup.
inline constexpr char16_t kKeySetupErrorMessage[] = u"鍵コードを設定中にエラーしました。";

} // namespace korimaru

#pragma once

// The shared state of one run of korimaru: every variable that more than one
// procedure reads or writes, under its original name, plus the start-up tables.
// Procedures are free functions that take `Session&` first; there is no other
// mutable state, so tests, fuzzers and benchmarks may make as many independent
// sessions as they like.
//
// Every value keeps its width: an unsigned byte is uint8_t, a 16-bit
// whole number int16_t, a 32-bit one int32_t, a text Text. Flags that only ever
// hold 0 or 1 (the stop flags, the re-entrance guard, the start-up handshake)
// are bool. Every member starts with the value it has when the program starts.

#include "runtime/DigitWalk.h"
#include "runtime/StartupTables.h"
#include "runtime/Text.h"
#include "runtime/Wipe.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korimaru {

// A local date and time to the second, as the PC clock shows it.
using LocalDateTime = std::chrono::local_seconds;

// The zero date-and-time value (30 Dec 1899, 00:00:00): what a date variable
// holds before anything is stored in it.
inline constexpr LocalDateTime kZeroDateTime =
    std::chrono::local_days{std::chrono::year{1899} / 12 / 30};

struct Session {
    // ---- Stop flags and the re-entrance guard (main window and commands) ----
    // Set by the stop button and by every failing step; cleared when a command
    // starts. Long loops end early while it (or QuitRequested) is set.
    bool AbortOrError = false;
    // Set together with AbortOrError by the stop button, and by nothing else:
    // it tells a user's stop apart from a failing step, so that a stop is never
    // retried or counted as a wrong key. Cleared when a command ends.
    bool UserStop = false;
    // Set once closing the main window goes ahead; never cleared. While it is
    // set no message box is shown.
    bool QuitRequested = false;
    // Held by a command, a copy button or a menu item for its whole run; the
    // other handlers do nothing meanwhile. A command releases it only at its
    // outermost exit (never in between, not even across the decrypt command's
    // second attempt), and keeps it when it ends in the quit action. Nothing
    // inside the road (the decrypt core's silent key-slice refusal included)
    // releases it.
    bool CommandBusy = false;
    // Set by code that closes the main window itself (start-up failures, the
    // loader after a stop, closing the wait window, the quit action), so that
    // closing asks no question.
    bool ShuttingDown = false;

    // ---- Start-up road and its window handshake ----
    bool DataFormLoaded = false;  // the hidden data window has loaded
    bool TablesBuilt = false;     // the loader built the character lists and digit strings
    bool TableFormClosed = false; // the loader window has been unloaded
    bool ClockVerified = false;   // the last clock site asked agreed with the PC clock
    bool StartupDone = false;     // the road has finished; never reset
    // When the PC clock was confirmed; base of the commands' run-time limits
    // (24 hours, same calendar day). Set once by the road.
    LocalDateTime StartTime = kZeroDateTime;

    // ---- Start-up page, notice window and notice log ----
    Text ServerPageText;             // the start-up page as fetched
    Text NoticeText;                 // a copy of the page, then the notice taken out of it
    Text NoticeLog;                  // the log file's text, plus the notice once acknowledged
    bool NoticeAcknowledged = false; // the notice window's check box is ticked
    // The program's folder as the file system's bytes (a folder name need not
    // be UTF-8), ending in "/".
    std::string AppFolder;

    // ---- Main window ----
    // Strength 1-4 chosen in the window (0 until the strength list is first
    // filled; the encrypt command takes 0 as 1); the decrypt command sets it
    // from the strength letter of the text.
    uint8_t StrengthLevel = 0;
    uint8_t MenuTarget = 0; // the box the context menu acts on: 1 = input box, else result box
    Text ClipboardText;     // the clipboard's text as last read by the window or the menu
    Text SavedInput;        // the input box's text as a command found it; put back on failure

    // ---- Counters of the run and the decrypt road's hand-over (commands, decrypt core) ----
    uint8_t EncryptCount = 0;   // successful encryptions; limit 10
    uint8_t DecryptCount = 0;   // decrypt results shown; limit 10
    uint8_t WrongKeyCount = 0;  // failed decryptions; limit 5; never lowered
    uint8_t DecryptAttempt = 0; // not 0 while the core's key-slice check must fail silently
    bool DecryptAbort = false;  // the decrypt core ended through its error handling

    // The key box's whole text, read once when a command starts. Every stage
    // that uses the key code reads it here, never the live box, so an edit
    // during a command cannot split one ciphertext between two keys. Wiped when
    // the command ends.
    Text KeyCode;

    // ---- Key-digest values, derived by each command from the key box's whole text ----
    uint8_t KeyParameter = 0; // 10-99: round multiplier of the key-code transpositions
    Text PoolDigits;          // digits cut from the stored long digit pool
    FixedText<5> KeyFive;     // five characters of PoolDigits; blanked when a command ends
    uint8_t KeyOffset = 0;    // a number read out of PoolDigits; a term of many round bounds
    Text KeySlice;            // KeyOffset digits of PoolDigits, checked by the decrypt core

    // ---- Key-code setup results ----
    Text DerivedKey; // the derived key string; emptied by the commands and error handlers
    // Key-code digits.
    uint8_t NumberByteA = 0;
    uint8_t NumberByteB = 0;
    int16_t KeyChecksumValue = 0; // the running key checksum, then the setup's final value
    // Key pieces: texts of key-derived digits that only the setup itself reads.
    Text KeyPiece1;
    Text KeyPiece2;
    Text KeyPiece3;
    Text KeyPiece4;
    Text KeyPiece5;
    Text KeyPiece6;
    Text TailField; // the tail cut off the setup's working text; cleared when a setup starts
    // Round parameters.
    uint8_t RoundBias = 0; // holds a digit-string digit for a stretch of the setup
    uint8_t SetupByteA = 0;
    uint8_t SetupByteB = 0;
    int32_t SubstTableStart = 0; // the first substitution table number of the pass drivers
    uint8_t ParamByteA = 0;      // written by the key-code parameters step
    uint8_t ParamByteB = 0;

    // ---- Table numbers and core results ----
    int32_t SubstTableNo = 0; // substitution table in force (1-999; others name no table)
    uint8_t CodeTableNo = 0;  // digit-pair code table in force (0-199)
    // Extra rounds of the encrypt core's four-cut shuffle. Held in 32 bits so
    // that its sum of three bytes never overflows.
    int32_t ShuffleExtraRounds = 0;

    // ---- What start-up builds once, and the walks over it ----
    // The three hidden digit strings, the four character lists and the data
    // window's text. The cores' error handling may rebuild the strings.
    StartupTables Tables;
    // For a stretch of the cores and the key-code setup DigitsLongAlt stands in
    // for DigitsLong. The texts are never swapped (memoised walks would go
    // stale); readers ask which one is in force.
    LongDigits LongDigitsInForce = LongDigits::Ordinary;
    // Memoised results of the cipher's digit walks over Tables.
    WalkEvaluator Walks;

    const Text& digitsLong() const {
        return LongDigitsInForce == LongDigits::Alt ? Tables.DigitsLongAlt : Tables.DigitsLong;
    }
    double walk(const WalkDef& w) { return Walks.value(Tables, w, LongDigitsInForce); }
    int32_t walkInt32(const WalkDef& w) { return Walks.int32(Tables, w, LongDigitsInForce); }
    // The walk's text (a pattern, a digit as it stands in its string).
    const Text& walkText(const WalkDef& w) { return Walks.text(Tables, w, LongDigitsInForce); }

    // A stop has been asked for: by the stop button, a failing step or closing.
    bool stopRequested() const { return AbortOrError || QuitRequested; }

    // The clean-up every command ending shares: the key code, the key digest,
    // the derived key and the key pieces do not outlive the command. Each is
    // overwritten before it is emptied, so no key material stays in memory.
    void clearCommandKeys() {
        for (Text* t : {&KeyCode, &PoolDigits, &KeySlice, &DerivedKey, &KeyPiece1, &KeyPiece2,
                        &KeyPiece3, &KeyPiece4, &KeyPiece5, &KeyPiece6}) {
            wipe(*t);
        }
        wipe(KeyFive);
    }
};

} // namespace korimaru

#pragma once

// The start-up road's table build: the hidden digit strings and the character
// lists that every later stage reads, built once into the session's Tables.
//
// The hidden windows of the build and their handshake, as direct calls:
//   1. the data window loads: its text (Tables.DataText1), then DataFormLoaded;
//   2. the loader window loads: BuildCharLists, then BuildDigitTables; then
//      ShuttingDown when a stop flag went up meanwhile, else TablesBuilt;
//   3. the loader window unloads (by any route): TableFormClosed.
// Each flag goes from false to true once and is never cleared.

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

#include <string>

namespace korimaru {

// The message the program ends with when the build failed.
inline constexpr TextView StartupTablesFailedText =
    u"起動データの作成中にエラーしました。korimaruを終了します。";

// Step 1.
void LoadDataWindow(Session& s);
// Step 2. Returns whether TablesBuilt was set. Traps nothing: raises what
// the builds raise, and std::logic_error when the built tables are not sound
// (checkStartupTables; stored data that does not unveil).
// `sources` and `data` are the stored tables (tests pass others).
bool LoadTableLoader(Session& s, UiPort& ui,
                     const HiddenDigitSources& sources = builtInDigitSources(),
                     const UnveilData& data = builtInUnveilData());
// Step 3.
void UnloadTableLoader(Session& s);

// What is wrong with built tables ("" when nothing): the three digit strings
// of 170, 1,002 and 1,002 decimal digits, the four lists of the same 7,240
// distinct characters, the data window's 160 characters.
std::string checkStartupTables(const StartupTables& tables);

enum class StartupTablesResult {
    Built,   // the tables are built and sound; TablesBuilt is set
    Stopped, // a stop flag went up during the build; ShuttingDown is set
    Failed,  // a run-time error, or tables that are not sound
};

struct StartupTablesOutcome {
    StartupTablesResult result = StartupTablesResult::Failed;
    Text message;       // Failed: the Japanese message to end the program with
    std::string detail; // Failed: what went wrong (for a developer, never shown)
};

// Steps 1-3 in order, each flag as it falls due; an error in step 2 is caught
// (the program must never crash at start-up) and reported as Failed, with the
// loader unloaded all the same. Lets the window process its messages through
// `ui` (the character-list fill alone 7,240 times).
StartupTablesOutcome runStartupTableBuild(Session& s, UiPort& ui,
                                          const HiddenDigitSources& sources = builtInDigitSources(),
                                          const UnveilData& data = builtInUnveilData());

// The road's hook over runStartupTableBuild: true when the tables are built.
// False when the build was stopped (QuitRequested or AbortOrError set,
// ShuttingDown set) or failed (no stop flag set: the road ends the program with
// a Japanese message).
bool buildStartupTables(Session& s, UiPort& ui);

} // namespace korimaru

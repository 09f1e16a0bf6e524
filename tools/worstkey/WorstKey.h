#pragma once

// The worst-case key code: the key code of 7-38 characters that makes a
// command run the most rounds, so that the benchmarks measure the slowest
// command a user can cause.
//
// What a key code costs is a sum of terms, one per stretch of the road whose
// rounds the key code sets (roadRoundTerms()). Each term reads the values the
// commands derive from the key code (KeyParameter, the key-digest values, the
// key-code setup's bytes) from a session that has derived them exactly as the
// commands do (deriveKeyValues). A stage whose round count comes to depend on
// the key code adds its term to the table; the finder and its test then
// follow, and the benchmarks' key (WorstKeys.h) is found again with
// korimaru-worst-key.

#include "runtime/Session.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korimaru::worstkey {

enum class Road { Encrypt, Decrypt };

// A session with the key code's derived values, and the pump points the
// derivation itself passed (the key digest's split and the key-code setup:
// their rounds, whatever they are).
struct KeyValues {
    Session* session;
    int64_t derivationPumps;
};

// One stretch of a road: its name and the rounds it runs on each road (0 where
// it has no part), by the derived values. A term gives the most the stretch
// can run for the key code, whatever the text.
struct RoundTerm {
    const char* name;
    int64_t (*encrypt)(const KeyValues&);
    int64_t (*decrypt)(const KeyValues&);
};

// The terms of today's roads.
std::span<const RoundTerm> roadRoundTerms();

// Derives the key code's values into `s` as the command of `road` does (the
// key code, KeyParameter, the key digest, the key-code setup). Returns false
// for a key code the command refuses before or during the derivation
// (shorter than 7 characters trimmed, longer than 38, a tab or a backspace,
// at most two different characters, a derivation that raises).
bool deriveKeyValues(Session& s, const Text& key, Road road, int64_t& derivationPumps);

// The rounds of `key` on `road`, term by term, and their total; the total is
// -1 for a key code the command refuses.
struct KeyCost {
    int64_t total = -1;
    std::vector<std::pair<std::string, int64_t>> terms;
    bool operator==(const KeyCost&) const = default;
};
KeyCost keyCost(Session& s, const Text& key, Road road);

// The search: a few random key codes of every length from 38 down to 7
// (printable ASCII, kana and kanji) pick the lengths worth a climb; for each of
// them a key code is climbed character by character (each position tries 100
// consecutive kanji, which give every last two digits of a character number,
// and a few random characters), keeping every change that raises the total.
// Deterministic for a seed, whatever the number of threads: the tries of one
// position differ in that position only, so their costs can be worked out
// side by side and then taken in their order as one thread would.
struct SearchOptions {
    uint32_t seed = 1;
    int32_t minLength = 7;
    int32_t maxLength = 38;
    int32_t screeningKeys = 8;  // random key codes per length
    int32_t climbedLengths = 3; // the best lengths, climbed
    int32_t passes = 2;         // climbs over every position
    int32_t randomTries = 12;   // random characters tried per position
    int32_t threads = 1;        // threads that cost key codes, each on a copy of the session
    // When set, every key code the search costs is appended here with its
    // cost, in the order one thread would cost them, whatever the threads.
    std::vector<std::pair<Text, KeyCost>>* costed = nullptr;
};
struct Found {
    Text key;
    KeyCost cost;
    int64_t evaluated = 0; // key codes costed
};
// `s` must hold the start-up tables; its key values are overwritten.
Found findWorstKey(Session& s, Road road, const SearchOptions& options = {});

// The search in its two halves, for running the climbs apart (one process or
// test each): the lengths worth a climb, best first (at most climbedLengths),
// and the climb of one length. findWorstKey climbs each length screened and
// keeps the best.
std::vector<int32_t> screenedLengths(Session& s, Road road, const SearchOptions& options,
                                     int64_t* evaluated = nullptr);
Found climbLength(Session& s, Road road, int32_t length, const SearchOptions& options);

} // namespace korimaru::worstkey

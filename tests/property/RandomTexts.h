#pragma once

// Random inputs for the whole-road property test: plain texts, key codes and
// strengths of the kinds a user gives the encrypt command.
//
// Every character comes from code page 932 (what the window's text
// boxes can hold). Plain texts are 7-25 characters mixing kanji, hiragana,
// katakana, ASCII letters, digits and punctuation, the full-width forms
// U+FF01-U+FF5E, blanks (U+0020, U+3000), CR LF line ends (a CR LF counts as
// 2 characters; there is never a lone CR or LF, never a Tab or a Backspace)
// and phrases of the phrase dictionary, so that packing has work to do.
// Key codes are 7-38 characters of any printable kind, blanks and kanji
// included (no Tab, Backspace, CR or LF). Strengths are 1-4.
//
// The generator only makes inputs that the encrypt command's checks on the key
// code and the plain text accept, so that a round trip through the real
// commands is expected to succeed: a key code's trimmed length is at least 7
// and it holds at least 3 different characters; a plain text is not line ends
// only, not one character repeated, and no character occurs more than
// Int(n/2) + Int(n/6) times when n > 8, in the plain text and in the text that
// goes on after phrase packing.

#include "runtime/Text.h"

#include <cstdint>
#include <random>
#include <string>

namespace korimaru::testing {

struct RoundTripCase {
    Text plain;
    Text key;
    int strength = 1;
};

class RandomTexts {
public:
    explicit RandomTexts(uint64_t seed) : rng_(seed) {}

    Text plainText();
    Text keyCode();
    int strength();
    RoundTripCase nextCase();

    // Whether the encrypt command's checks accept the input (see above).
    static bool acceptablePlain(const Text& plain);
    static bool acceptableKey(const Text& key);

private:
    int uniform(int lo, int hi); // lo..hi inclusive
    char16_t pick(const Text& pool);
    char16_t plainChar();
    char16_t keyChar();

    std::mt19937_64 rng_;
};

// The text in an escaped ASCII form: printable ASCII as is (backslash and quote
// escaped), CR as \r, LF as \n, Tab as \t, every other code unit as \uXXXX.
// For every character the generator makes, that is a C++ u"..." literal of the
// text, ready to paste into a unit test.
std::string escaped(const Text& t);

// The property test's settings, from the environment:
//  - KORIMARU_PROPERTY_CASES: number of cases (default 200);
//  - KORIMARU_PROPERTY_SEED: the seed (default: a fresh one from
//    std::random_device);
//  - KORIMARU_PROPERTY_CASE: run only the case with this number (0-based) of
//    the seed's sequence, to replay one failure.
// An unreadable value throws std::invalid_argument.
struct PropertySettings {
    uint64_t cases = 200;
    uint64_t seed = 0;
    bool onlyOneCase = false;
    uint64_t onlyCase = 0;

    static PropertySettings fromEnvironment();
};

// The seed of case `index` of the sequence of `seed`: every case has its own
// generator, so one case can be replayed without the ones before it.
uint64_t caseSeed(uint64_t seed, uint64_t index);

} // namespace korimaru::testing

#pragma once

// The whole road from a plain text to a ciphertext and back, as the encrypt and
// decrypt commands run it below their checks and questions.
//
// For now only the strength letter stands on it: the encrypt road puts the
// letter of the strength in front of the text, the decrypt road reads it back
// into `StrengthLevel` and removes it. Every other stage passes the text
// through unchanged; later issues plug their stages in between, encrypt side
// and decrypt side together, so that decryptRoad(encryptRoad(x)) = x holds at
// every commit. The whole-road property test (tests/property) drives these two
// functions until the commands exist.

#include "runtime/Session.h"
#include "runtime/Text.h"

namespace korimaru {

// The strength letter written in front of the encrypt core's output: "I" for
// strength 1, "k" for 2, "Z" for 3, "q" for any other (4).
char16_t strengthLetter(uint8_t strength);

// The strength a strength letter stands for: "I" -> 1, "k" -> 2, "Z" -> 3,
// any other character -> 4 (exact comparison).
uint8_t strengthOfLetter(char16_t letter);

// Encrypts `plain` with `key` at `strength` (0-4; 0 is taken as 1 and stored
// back as 1, as the encrypt command does). Sets `StrengthLevel`. A strength
// outside 0-4 raises InvalidArgument.
Text encryptRoad(Session& s, const Text& plain, const Text& key, int strength);

// Decrypts `cipher` with `key`: reads the strength letter in front of the text
// into `StrengthLevel` and removes it. An empty text has no letter to remove
// and raises InvalidArgument (the decrypt command's error handling takes it).
Text decryptRoad(Session& s, const Text& cipher, const Text& key);

} // namespace korimaru

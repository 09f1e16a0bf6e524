#pragma once

// The form of a ciphertext: the last stage of the encrypt command, which makes
// it, and the first reading of the decrypt command, which takes it apart.
//
// The encrypt pass driver's output S is compacted in three ways (S itself, S
// reversed, and S after a searched number of key-code transposition rounds,
// followed by a separator kanji and that number); the shortest wins, a marker
// kanji at a key-derived place names it, and the final key-code transposition
// permutes the whole. "The key" below is the key box's whole text, blanks
// included.

#include "commands/CommandStages.h"

#include <cstdint>
#include <optional>

namespace korimaru {

// The position of the count separator in the data window's text: the key's
// digit sum (keyDigitSum, key/KeyDigitSum.h), the same number the first
// key-code transposition takes. 9-113 for the keys of 7-38 characters the
// encrypt command accepts.
int32_t separatorIndex(const Text& key);

// The count separator: character separatorIndex(key) of `dataText`, or of it
// reversed when the key's length is odd. Raises Subscript when the text is too
// short.
char16_t countSeparator(const Text& key, const Text& dataText);

// Characters in front of the marker: Int(key length / 7) + d, d being
// `keyOffset` when it is 9 or less, else its last digit, and 2 in place of 0.
int32_t markerOffset(const Text& key, uint8_t keyOffset);

// The rounds of the count search: Int(key length / 5) + 20.
int32_t searchRounds(const Text& key);

// The candidate stage: the ciphertext of the pass driver's output `s`, made
// with the session's KeyOffset and KeyParameter and the data window's text.
// Nothing when a stop was requested during it. A chosen candidate too short
// to hold the marker where the reader looks for it raises InvalidArgument: the
// road never shows a ciphertext that cannot be read back.
std::optional<Text> makeCiphertext(Session& s, UiPort& ui, const CommandStages& stages,
                                   const Text& passOutput, const Text& key);

// The decrypt road's reading of a ciphertext whose final transposition has
// been undone: the marker taken out by its position, then the candidate it
// names undone. A marker in none of the three marker strings leaves the text
// as it is (the decrypt core then finds the mismatch). A counted candidate
// without its separator, or whose round count lies outside what the encrypt
// side writes (1-26), sets AbortOrError and leaves the text as it is. A text
// too short to hold the marker raises InvalidArgument.
Text readCiphertext(Session& s, UiPort& ui, const CommandStages& stages, const Text& text,
                    const Text& key);

} // namespace korimaru

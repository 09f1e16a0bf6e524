#pragma once

// The hand-written parts of the phrase dictionary: the everyday phrases that
// come before every word-list phrase, the ASCII words, the mixed pieces and
// the web-address fragments that no suffix list holds, and which public
// suffixes come first.

#include <span>
#include <string_view>

namespace constgen {

// Greetings, mail and chat phrases, dates and times: each goes in ahead of
// every phrase built from the word list (the first in the list first).
std::span<const std::u16string_view> everydayPhrases();

// The Japanese phrases of three characters that begin with 、 and with 。.
std::span<const std::u16string_view> commaLedPhrases();
std::span<const std::u16string_view> fullStopLedPhrases();

// ASCII words (one stands twice, in two capitalisations).
std::span<const std::u16string_view> asciiWords();
// Japanese with one ASCII digit or letter, and the katakana suffix with and
// without its solidus.
std::span<const std::u16string_view> mixedPieces();

// Web-address fragments that begin with a letter or a solidus.
std::span<const std::u16string_view> letterLedWebFragments();

// Public suffixes in the order they are preferred, ahead of the rest of the
// list: the 24 two-letter suffixes of the three-character fragments, the
// three-letter ones that come first, then the multi-label ones people type
// most.
std::span<const std::u16string_view> twoLetterSuffixes();
std::span<const std::u16string_view> preferredSuffixes();
// Suffixes a text about everyday things has no use for.
std::span<const std::u16string_view> unwantedSuffixes();

} // namespace constgen

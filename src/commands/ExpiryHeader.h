#pragma once

// The optional expiry header of a decrypted text: right behind its first
// character, two carriage returns, one of ten marks and a coded date of 13
// characters. The decrypt road looks for it after the decrypt core and before
// the phrase unpacking; nothing in korimaru writes one.

#include "commands/CommandStages.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace korimaru {

// The marks, all treated alike.
inline constexpr std::u16string_view ExpiryMarks = u"*#$%'!=@+?";
// The expiry date lies this many days before the coded date.
inline constexpr int ExpiryDaysBeforeCodedDate = 1357;

enum class ExpiryCheck {
    Accepted, // the road goes on with the text: without a header as it was,
              // with an unexpired header as its first character and the rest
    Expired,  // the expiry date lies before today: the text is refused
    Stopped,  // a stop was requested while the coded date was being read
              // (during the relays or the rounds)
};

// The rounds that rotate the date group: from the key's character 2 (even
// length) or 3 (odd length), v = code + 32768 with units digit u and tens
// digit t: 20 (even) or 21 (odd) when u is 0, 10t + u when t is not 0, else
// 10u. Always 10-99.
int32_t expiryRounds(const Text& key);

// Looks for the header in `text` and, where one is, reads its date and
// compares the expiry date with `today`. On Accepted `text` holds what the
// road goes on with; on Expired and Stopped the caller ends the command.
// Raises a RuntimeError where the header cannot be read: a marked text of
// fewer than 7 characters, a date that names no calendar day, a day character
// whose code lies outside -32768..65535.
ExpiryCheck CheckExpiryHeader(Session& s, UiPort& ui, const CommandStages& stages, Text& text,
                              const Text& key, std::chrono::year_month_day today);

} // namespace korimaru

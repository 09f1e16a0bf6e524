#pragma once

// Test-only writer of expiry headers. korimaru never writes one; the tests need
// real ones to see the decrypt road accept and refuse them. The writer runs
// the reading steps backwards: the date group's digits laid out, the rotation
// rounds undone, then the two-stream merge and the digit permutation undone by
// probing the stages the reader runs (so it follows them when they change).

#include "commands/CommandStages.h"

#include <chrono>

namespace korimaru::testing {

// The coded date (the expiry date plus 1,357 days) as "yyyy/mm/dd".
Text codedDateFor(std::chrono::year_month_day expiry);

// `text` with a header behind its first character whose date group reads
// `codedDate` ("yyyy/mm/dd"; it may name no calendar day, to test the reader's
// refusal) for `key`. `g10` is the group's unread tenth digit. Throws
// std::logic_error for a text of fewer than 1 character or a date the group
// cannot carry.
Text withExpiryHeader(Session& s, UiPort& ui, const CommandStages& stages, const Text& text,
                      const Text& key, const Text& codedDate, char16_t mark = u'*',
                      char16_t g10 = u'7');

} // namespace korimaru::testing

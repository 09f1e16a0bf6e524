#pragma once

// What start-up builds once and every later stage only reads: the three hidden
// digit strings, the four character lists and the data window's text.

#include "runtime/Text.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korimaru {

// One ordered list of the code character set, with a reverse index so a
// character's position is found in O(1).
struct CharList {
    Text Items;                   // Items[j] is the list item j (0-based), one character each
    std::vector<int32_t> IndexOf; // code unit -> 0-based item, or -1; filled by assign()

    void assign(Text items);
    int32_t indexOf(char16_t c) const { return IndexOf.empty() ? -1 : IndexOf[c]; }
};

struct StartupTables {
    Text DigitsShort;   // 170 digits
    Text DigitsLong;    // 1,002 digits
    Text DigitsLongAlt; // 1,002 digits, stands in for DigitsLong during the cores' stretches

    CharList CharListA; // code alphabet A order (data window list 1)
    CharList CharListB; // code alphabet B order (list 2)
    CharList CharListC; // code alphabet C order (list 3)
    CharList CharListD; // code alphabet D order (list 5)

    Text DataText1; // the data window's 160 kanji

    // Bumped on every (re)build so memoised walk results can tell stale data.
    uint64_t Generation = 0;
};

} // namespace korimaru

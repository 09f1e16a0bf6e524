#pragma once

// The code page 932 repertoire, read from glibc's iconv ("CP932") at
// generation time only: every UTF-16 code unit whose conversion to code page
// 932 and back gives exactly the same unit.

#include <string>
#include <vector>

namespace constgen {

struct Cp932Char {
    char16_t unit;     // the UTF-16 code unit
    std::string bytes; // its code page 932 bytes (1 or 2)

    // The Shift-JIS code as a number (one byte, or lead * 256 + trail).
    unsigned code() const;
    bool doubleByte() const { return bytes.size() == 2; }
};

// Every code unit (surrogates excluded) with an exact round trip, in code-unit
// order. Throws when iconv has no CP932 converter.
std::vector<Cp932Char> cp932RoundTripRepertoire();

} // namespace constgen

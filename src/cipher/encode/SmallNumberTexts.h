#pragma once

// The ten-case digit substitution's seven small fixed numbers, 1 to 7. They
// are never written as digits: the stage computes them when it starts from
// the lengths of five fixed words (of one to five characters), keeps each as
// its decimal text, reads them back wherever it needs a small fixed number and
// empties them when it ends.
//
// A fixed digit of the stage is a SmallNumberSum: small number `first` plus
// `sign` times small number `second`. The generator (tools/constgen) chooses
// each so that it gives its planned value (cipher/generated/TenCaseWalks.h).

#include "runtime/Text.h"

#include <array>
#include <cstdint>

namespace korimaru {

struct SmallNumberSum {
    uint8_t first;  // 1..7
    int8_t sign;    // +1 or -1
    uint8_t second; // 1..7
};

class SmallNumberTexts {
public:
    // Computes the seven texts.
    SmallNumberTexts();
    ~SmallNumberTexts() { clear(); }
    SmallNumberTexts(const SmallNumberTexts&) = delete;
    SmallNumberTexts& operator=(const SmallNumberTexts&) = delete;

    // Text i (1..7) as it stands: its small number in decimal, or empty once cleared.
    const Text& text(int i) const;
    // The numeric reading of text i (0 once cleared).
    int32_t value(int i) const;
    // first + sign · second, read from the texts.
    int32_t sum(const SmallNumberSum& f) const;
    // Empties all seven.
    void clear();

private:
    std::array<Text, 7> texts_;
};

} // namespace korimaru

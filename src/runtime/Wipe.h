#pragma once

// Key material wiped for real. Clearing a std::u16string only sets its length
// to 0: the characters stay in its buffer, and assigning a shorter text, or
// letting the string go, leaves them in memory that nothing overwrites. Every
// text that holds the key code or a value derived from it is wiped with these
// when it is no longer needed.

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

// Every character of `t`'s buffer, up to its capacity, set to U+0000 in place:
// afterwards `t` holds capacity() zeros in the same buffer (nothing is
// reallocated or freed). The stores are volatile, so the compiler cannot drop
// them even when the text is cleared or destroyed right after.
void overwrite(Text& t) noexcept;

// overwrite(t), then the empty text. The buffer is kept, holding zeros only.
void wipe(Text& t) noexcept;

// A fixed-length text is blanked in place: its buffer never changes size, so
// the blanks overwrite the characters it held.
template <int64_t N> void wipe(FixedText<N>& t) {
    t.blank();
}

} // namespace korimaru

#include "runtime/Wipe.h"

namespace korimaru {

void overwrite(Text& t) noexcept {
    // Growing the length up to the capacity never reallocates, and makes the
    // whole buffer (characters of a longer text held before included) part of
    // the text, where it may be written.
    t.resize(t.capacity());
    volatile char16_t* p = t.data();
    for (std::size_t i = 0; i < t.size(); ++i) {
        p[i] = u'\0';
    }
}

void wipe(Text& t) noexcept {
    overwrite(t);
    t.clear();
}

} // namespace korimaru

/*
 * Puts the derived key into the text at a place that the text's own leading characters name,
 * searching before and after to make sure it stands there once. The caller's text changes only on
 * success.
 */
#include "cipher/encode/DerivedKeyInsertion.h"

#include "cipher/generated/DerivedKeyWalks.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

bool refuse(Session& s, UiPort& ui) {
    notify(s, ui, u"その鍵コードは使えません。", MessageIcon::Warning);
    ui.setStatus(u"");
    s.AbortOrError = true;
    return false;
}

} // namespace

bool derivedKeyInsertion(Session& s, UiPort& ui, Text& text) {
    const Text& key = s.DerivedKey;
    if (contains(text, key)) {
        return refuse(s, ui);
    }
    // A prefix reading 12 and an offset of 3 put the key behind 15 characters, at 1-based position
    // 16.
    const int64_t at =
        static_cast<int64_t>(readNumber(left(text, s.walkInt32(kWalkDerivedKeyPrefix)))) +
        s.walkInt32(kWalkDerivedKeyOffset);
    Text out = left(text, at) + key + right(text, len(text) - at);
    // The only occurrence must be the inserted one (the removal takes out all).
    if (find(out, key) != at + 1 || find(out, key, at + 2) != 0) {
        // Key "aa" put into "bac" after 2 characters gives "baaac", where the first match is at 2
        // and not at 3, so it is refused.
        return refuse(s, ui);
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru

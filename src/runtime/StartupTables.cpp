/*
 * Fills a list's reverse index; for a repeated character the last position wins.
 */
#include "runtime/StartupTables.h"

namespace korimaru {

void CharList::assign(Text items) {
    Items = std::move(items);
    IndexOf.assign(65536, -1);
    for (size_t j = 0; j < Items.size(); ++j) {
        IndexOf[Items[j]] = static_cast<int32_t>(j);
    }
}

} // namespace korimaru

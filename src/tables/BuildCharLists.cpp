#include "tables/BuildCharLists.h"

#include "tables/generated/CodeCharSet.h"

namespace korimaru {

void BuildCharLists(Session& s, UiPort& ui) {
    Text a = joined(CharListAPieces);
    Text b = joined(CharListBPieces);
    Text c = joined(CharListCPieces);
    Text d = joined(CharListDPieces);
    // The list boxes take one item per round; here the items are the lists'
    // characters themselves, indexed once the fill is through.
    for (int32_t i = 0; i < CodeCharSetSize; ++i) {
        ui.pumpMessages();
    }
    s.Tables.CharListA.assign(std::move(a));
    s.Tables.CharListB.assign(std::move(b));
    s.Tables.CharListC.assign(std::move(c));
    s.Tables.CharListD.assign(std::move(d));
}

} // namespace korimaru

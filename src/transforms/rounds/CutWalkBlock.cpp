/*
 * Removes a fixed middle stretch from a text by joining what lies before it to what lies after it.
 */
#include "transforms/rounds/CutWalkBlock.h"

#include "transforms/generated/CutWalkBlockWalks.h"

namespace korimaru {

Text CutWalkBlock(Session& s, const Text& text) {
    const int32_t head = s.walkInt32(kWalkCutBlockHead);
    const int32_t end = s.walkInt32(kWalkCutBlockEnd);
    // With head 4, end 5 and length 10 this keeps characters 1 to 4 and 6 to 10.
    return left(text, head) + right(text, int64_t{len(text)} - end);
}

} // namespace korimaru

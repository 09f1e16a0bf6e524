#include "transforms/rounds/WalkTransposeArgs5.h"

#include "runtime/Number.h"
#include "transforms/generated/WalkTransposeArgs5Walks.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

namespace {

// The text less its first `skip` characters (all of it for a negative skip),
// followed by its first `head` characters, reversed when asked.
Text headMove(const Text& t, int32_t skip, int32_t head, bool reverse) {
    const Text rest = skip < 0 ? t : right(t, subInt32(len(t), skip));
    const Text moved = left(t, head);
    return rest + (reverse ? reversed(moved) : moved);
}

} // namespace

Text WalkTransposeArgs5(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds,
                        int32_t count) {
    const int32_t bound = addInt32(addInt32(len(text), extraRounds), count);
    const int32_t start = s.walkInt32(kWalkArgs5Start);
    const int64_t rounds = static_cast<int64_t>(bound) - start + 1;
    const TextRound round = [&](const Text& t) {
        Text u = headMove(t, s.walkInt32(kWalkArgs5Skip1), s.walkInt32(kWalkArgs5Head1), true);
        u = headMove(u, s.walkInt32(kWalkArgs5Skip2), s.walkInt32(kWalkArgs5Head2), false);
        u = headMove(u, addInt32(1, s.walkInt32(kWalkArgs5Skip3)), 3, true);
        return headMove(u, s.walkInt32(kWalkArgs5Skip4), s.walkInt32(kWalkArgs5Head4), false);
    };
    return runRounds(s, ui, text, rounds, round);
}

} // namespace korimaru

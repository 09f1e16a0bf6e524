/*
 * Supplies the shared steps of the cores: a runner that threads one text through a list of stages,
 * two cuts, a round built from those cuts, and a digit loop. The session's walks give the cut
 * positions. The runner and the digit loop report a stop as false, while the cuts and the round
 * test no flag.
 */
#include "cipher/CoreStages.h"

#include "runtime/Number.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

bool runStages(Session& s, UiPort& ui, Text& text, std::initializer_list<CoreStage> stages) {
    // An empty list returns true without testing the flags.
    for (CoreStage stage : stages) {
        text = stage(s, ui, text);
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

Text reverseStage(Session&, UiPort&, const Text& text) {
    return reversed(text);
}

Text rotateCut(const Text& text, int64_t head, int64_t tail) {
    return right(text, tail) + left(text, head);
}

Text reverseMoveCut(const Text& text, int64_t head, int64_t tail) {
    return right(text, tail) + reversed(left(text, head));
}

TextRound fiveCutRound(Session& s, const FiveCutWalks& walks, std::array<bool, 5> runs) {
    // The walk pointers and switches are copied into the closure, but the session is held by
    // reference and must outlive the returned round.
    return [&s, walks, runs](const Text& t) {
        Text u = t;
        for (std::size_t c = 0; c < walks.heads.size(); ++c) {
            if (!runs[c]) {
                continue;
            }
            const int32_t head = s.walkInt32(*walks.heads[c]);
            const int64_t tail = len(u) - int64_t{s.walkInt32(*walks.tails[c])};
            // With head 2 and a tails walk of 2, abcdef has tail 4: a rotation gives cdefab, a
            // reverse-move (odd c) cdefba.
            u = c % 2 == 1 ? reverseMoveCut(u, head, tail) : rotateCut(u, head, tail);
        }
        return u;
    };
}

bool mapPositions(Session& s, UiPort& ui, Text& text, int64_t from, int32_t slice,
                  const std::function<Text(double)>& map) {
    const int32_t n = len(text);
    if (!passRounds(s, ui, n - from + 1)) {
        return false;
    }
    // Characters before `from` are not carried into the result.
    Text out;
    for (int64_t i = from; i <= n; ++i) {
        out += map(readNumber(CharSlot(mid(text, i, slice)).text()));
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru

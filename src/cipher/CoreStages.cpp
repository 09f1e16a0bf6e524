#include "cipher/CoreStages.h"

#include "runtime/Number.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

bool runStages(Session& s, UiPort& ui, Text& text, std::initializer_list<CoreStage> stages) {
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

bool mapPositions(Session& s, UiPort& ui, Text& text, int64_t from, int32_t slice,
                  const std::function<Text(double)>& map) {
    const int32_t n = len(text);
    if (!passRounds(s, ui, n - from + 1)) {
        return false;
    }
    Text out;
    for (int64_t i = from; i <= n; ++i) {
        out += map(readNumber(CharSlot(mid(text, i, slice)).text()));
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru

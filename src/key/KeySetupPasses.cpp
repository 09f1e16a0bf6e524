// The inline text passes of the key-code setup's first phase: the codes
// switch, the mixing step, the tail switch with SplitTailField, the chunk
// pass, the take-over switch and the shuffle block (move rounds and cell
// passes).

#include "key/KeySetupSteps.h"
#include "key/generated/KeySetupWalks.h"
#include "runtime/Number.h"
#include "transforms/fields/SplitTailField.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <optional>

namespace korimaru::keysetup {

namespace {

// The text without its first k characters (a negative remainder raises).
Text withoutHead(const Text& t, int32_t k) {
    return right(t, subInt32(len(t), k));
}

void mixStep(Session& s, Locals& l) {
    const Text& w = l.WorkText; // every read sees the text from before the step
    const double tailValue = readNumber(right(w, s.walkInt32(kWalkMixTailLength)));
    int32_t headNum = 0;
    double tailNum = 0;
    if (s.walk(kWalkMixThreshold) < tailValue) {
        if (s.walk(kWalkMixFactorSwitch) < l.SetupTerm) {
            l.MixFactor = toInt32(readNumber(right(w, s.walkInt32(kWalkMixFactorTail))));
        }
        l.ScratchText = left(w, s.walkInt32(kWalkMixHead1));
        headNum = toInt32(readNumber(l.ScratchText));
        l.KeyText = withoutHead(w, s.walkInt32(kWalkMixDrop1));
        tailNum = readNumber(right(w, s.walkInt32(kWalkMixTail1)));
    } else {
        l.MixFactor = s.walkInt32(kWalkMixFactor2);
        if (s.walk(kWalkMixHeadSwitch) < l.SetupTerm) {
            l.ScratchText = left(w, 4);
        }
        headNum = toInt32(readNumber(l.ScratchText));
        l.KeyText = withoutHead(w, s.walkInt32(kWalkMixDrop2));
        tailNum = readNumber(right(w, s.walkInt32(kWalkMixTail2)));
    }
    const int32_t product = mulInt32(headNum, l.MixFactor);
    l.WorkText = numberText(checkFinite(product + tailNum)) + l.KeyText;
}

// The chunk pass: every chunk, with the prefix in front, times the factor,
// through the pattern; TailField behind them all. False on a stop.
bool chunkPass(Session& s, UiPort& ui, Locals& l) {
    const int32_t n = len(l.WorkText);
    const int32_t first = s.walkInt32(kWalkChunkFirst);
    const int32_t step = s.walkInt32(kWalkChunkStep);
    for (int32_t i = first; step >= 0 ? i <= n : i >= n; i = addInt32(i, step)) {
        ui.pumpMessages();
        l.KeyText = mid(l.WorkText, i, toInt32(s.walk(kWalkChunkLength)));
        l.KeyText = numberText(s.walk(kWalkChunkPrefix)) + l.KeyText;
        l.KeyText = formatNumber(checkFinite(s.walk(kWalkChunkFactor) * readNumber(l.KeyText)),
                                 s.walkText(kWalkChunkPattern));
        l.ScratchText += l.KeyText;
        if (s.stopRequested()) {
            return false;
        }
    }
    l.ScratchText += s.TailField;
    return true;
}

// One move round of the shuffle block.
Text moveRound(Session& s, const Locals& l, const Text& text) {
    Text t = withoutHead(text, s.walkInt32(kWalkMoveDrop1)) +
             reversed(left(text, s.walkInt32(kWalkMoveHead1)));
    if (s.walk(kWalkSetupRotationSwitch) == l.SetupTerm) {
        const int32_t head = toInt32(checkFinite(s.walk(kWalkMoveHead2Walk) + l.SetupTerm));
        t = withoutHead(t, s.walkInt32(kWalkMoveDrop2)) + left(t, head);
    }
    const int32_t drop = toInt32(checkFinite(s.walk(kWalkMoveDrop3Walk) + l.SetupTerm));
    return withoutHead(t, drop) + reversed(left(t, s.walkInt32(kWalkMoveHead3)));
}

// One cell pass: every cell from the first cell position on becomes the
// decimal text of its value plus the offset (below the threshold) or of the
// other value. Cells of one character are looked up once per character.
Text cellPass(Session& s, const Text& text) {
    const int32_t n = len(text);
    const double cellLength = s.walk(kWalkCellLength);
    const bool oneCharacter = cellLength == 1;
    std::array<std::optional<Text>, 128> ascii; // cells of one ASCII character, once worked out
    Text out;
    out.reserve(text.size());
    for (int64_t j = s.walkInt32(kWalkCellFirst); j <= n; ++j) {
        const Text cell = mid(text, j, toInt32(cellLength));
        const bool cached = oneCharacter && cell.size() == 1 && cell[0] < ascii.size();
        if (cached && ascii[cell[0]]) {
            out += *ascii[cell[0]];
            continue;
        }
        const double value = readNumber(cell);
        const Text result = s.walk(kWalkCellThreshold) > value
                                ? numberText(checkFinite(value + s.walk(kWalkCellOffset)))
                                : numberText(s.walk(kWalkCellOther));
        if (cached) {
            ascii[cell[0]] = result;
        }
        out += result;
    }
    return out;
}

// The shuffle block: outer rounds of move rounds and a cell pass. False on a
// stop.
bool shuffleBlock(Session& s, UiPort& ui, Locals& l) {
    l.SetupTerm = s.walkInt32(kWalkSetupShuffleTerm);
    const int32_t outerBound =
        toInt32(checkFinite(s.walk(kWalkShuffleOuterBound) + l.SavedRoundBias + l.SetupTerm));
    for (int32_t p = s.walkInt32(kWalkShuffleOuterFirst); p <= outerBound; p = addInt32(p, 1)) {
        const int32_t moveBound = addInt32(addInt32(len(l.WorkText), s.RoundBias), l.SetupTerm);
        const int64_t moves = static_cast<int64_t>(moveBound) - s.walkInt32(kWalkMoveFirst) + 1;
        l.WorkText =
            runRounds(s, ui, l.WorkText, moves, [&](const Text& t) { return moveRound(s, l, t); });
        if (s.stopRequested()) {
            return false;
        }
        // The cell pass: a pump at the start of every cell, a stop test after
        // it; the cells are worked out together.
        const int64_t cells =
            static_cast<int64_t>(len(l.WorkText)) - s.walkInt32(kWalkCellFirst) + 1;
        if (!passRounds(s, ui, cells)) {
            return false;
        }
        l.ScratchText = cellPass(s, l.WorkText);
        l.WorkText = l.ScratchText;
    }
    return !s.stopRequested();
}

} // namespace

bool textPasses(Session& s, UiPort& ui, Locals& l) {
    if (s.walk(kWalkSetupCodesSwitch) < l.SetupTerm) {
        l.WorkText = l.ScratchText;
    }
    mixStep(s, l);

    l.SetupTerm = s.walkInt32(kWalkSetupTailTerm);
    ui.pumpMessages();
    if (s.walk(kWalkSetupTailSwitch) == l.SetupTerm) {
        l.WorkText = SplitTailField(s, l.WorkText, l.SetupTerm);
        if (s.stopRequested()) {
            return false;
        }
    }
    l.SetupTerm = toInt32(checkFinite(l.SetupTerm + s.walk(kWalkSetupTermStep2)));
    l.ScratchText.clear();

    if (!chunkPass(s, ui, l)) {
        return false;
    }
    if (s.walk(kWalkSetupTakeOverSwitch) < l.SetupTerm) {
        l.WorkText = l.ScratchText;
    }
    return shuffleBlock(s, ui, l);
}

} // namespace korimaru::keysetup

#pragma once

// What one run of a round loop did, for comparing a loop run as a permutation
// power with the round-by-round loop it replaces: its answer, its text (none
// after an error or a stop: the caller drops it), the error it raised and the
// pumps it passed. Header only.

#include "FakeUi.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"

#include <functional>
#include <optional>

namespace korimaru::testing {

struct RoundOutcome {
    std::optional<bool> finished;
    Text text;
    std::optional<ErrorKind> error;
    uint64_t pumps = 0;
    bool operator==(const RoundOutcome&) const = default;
};

using RoundStep = std::function<bool(Session&, UiPort&, Text&)>;

// One run with the stop flags cleared and a fresh window that presses the
// stop button in pump `stopPump` (none when 0).
inline RoundOutcome runOutcome(Session& s, const RoundStep& step, const Text& text,
                               uint64_t stopPump) {
    s.AbortOrError = false;
    FakeUi ui;
    if (stopPump != 0) {
        ui.atPump(stopPump, [&s] { s.AbortOrError = true; });
    }
    RoundOutcome o;
    o.text = text;
    try {
        o.finished = step(s, ui, o.text);
    } catch (const RuntimeError& e) {
        o.error = e.kind();
    }
    if (o.error || o.finished == false) {
        o.text.clear();
    }
    o.pumps = ui.pumpCount();
    return o;
}

// `n` distinct characters, so that any two orders differ.
inline Text distinctText(std::size_t n) {
    Text t;
    for (std::size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(0x3400 + i);
    }
    return t;
}

} // namespace korimaru::testing

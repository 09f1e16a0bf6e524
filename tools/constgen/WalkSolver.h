#pragma once

// The walk solver: from a walk's SHAPE (WalkShape.h) and its planned value to
// a concrete walk program (DigitWalk.h's WalkOps).
//
// It keeps the shape exactly (the number of reads, their sources, the step
// forms, the result form), draws every free number from the seed (first
// positions anywhere in their source, multipliers 1-9, offsets -9..9 unless
// the shape says otherwise), evaluates what it has built with the project's
// own evaluator (traceWalk) against the TARGET hidden strings and the digit
// sets, and tunes the last free numbers so that the walk lands on its value:
//
//   - a fixed read takes a position whose digit is the one wanted;
//   - a chain draws its first position and all steps but the last, then tries
//     every coefficient pair of the last step's form (in an order drawn from
//     the seed) until it reads the wanted digit;
//   - a read at a walk-given position picks a position holding the wanted
//     digit and solves the position's walk for it;
//   - a join splits its value into the digits of its parts;
//   - a run finds a place where the wanted digits stand (and, for a start of
//     the form a·v + b, tunes a and b over the freely drawn v);
//   - a sum or difference draws every term but the last freely and solves the
//     last for what is left.
//
// Every path that reads a position below 1, or past the end of its source
// (unless allowed), is rejected and drawn again: each op is checked as it is
// added (GrowingWalk.h). Same shape, target and Rng state → same walk.

#include "GrowingWalk.h"
#include "Rng.h"
#include "WalkShape.h"
#include "runtime/DigitWalk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace constgen {

struct SolveOptions {
    // The walk must give the same value (every op the same) when DigitsLongAlt
    // stands in for DigitsLong (a core's AltTableStretch). Fixed reads of
    // DigitsLong then take positions where the two strings agree.
    bool sameWithAlt = false;
    // Reads past the end of a source (which read 0) are allowed.
    bool allowPastEnd = false;
    // Fresh draws of the whole walk before the solver gives up.
    int attempts = 200;
};

// What a walk must give: its value and, when the plan fixes it, its text
// (a digit text with its leading zeros, e.g. "00" or "0850").
struct WalkTarget {
    int64_t value = 0;
    std::u16string text; // empty: only the value is planned
};

class WalkSolver {
public:
    // `sources` as the program evaluates the walk (the target hidden strings,
    // the digit sets and ladders); `altSources` the same with DigitsLongAlt
    // in DigitsLong's place.
    // `tracing`: how each added op is checked (GrowingWalk.h); both find the
    // same walks.
    WalkSolver(const korimaru::WalkSources& sources, const korimaru::WalkSources& altSources,
               Tracing tracing = Tracing::Incremental);

    // A walk of `shape` that evaluates to `target`. Throws std::runtime_error
    // (naming `what`) when no draw lands.
    std::vector<korimaru::WalkOp> solve(const Shape& shape, const WalkTarget& target, Rng& rng,
                                        const SolveOptions& options,
                                        const std::string& what = "walk") const;

    // Checks a finished walk: a sound program (checkWalk), no read below 1,
    // none past the end (unless allowed), the planned value and text, and the
    // same result with DigitsLongAlt when asked. Empty when all hold.
    std::string verify(const std::vector<korimaru::WalkOp>& ops, const WalkTarget& target,
                       const SolveOptions& options) const;

    const korimaru::WalkSources& sources() const { return sources_; }
    const korimaru::WalkSources& altSources() const { return alt_; }

private:
    korimaru::WalkSources sources_;
    korimaru::WalkSources alt_;
    Tracing tracing_;
};

// Every (a, b) pair a step of this form and these ranges can hold, as the op
// stores it (a·a' as one product, b + b' as one sum), in a fixed order.
std::vector<std::pair<int32_t, int32_t>> stepCoefficients(const StepSpec& step);

// The decimal text of `value` with `width` digits (leading zeros); width 0:
// the plain decimal text.
std::u16string digitText(int64_t value, int width);

} // namespace constgen

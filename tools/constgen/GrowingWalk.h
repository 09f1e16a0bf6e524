#pragma once

// A walk program as the solver builds it: op by op, each op checked as it is
// added. After each one the walk so far must evaluate without error, read no
// position below 1 (nor past the end of a source, unless allowed) and, when
// asked, give every op the same value with DigitsLongAlt in DigitsLong's place.
//
// Tracing the whole walk again after each op costs a walk of n ops n²/2 op
// evaluations per draw, and the longest walks have hundreds of ops drawn
// thousands of times. But an op's value depends only on the ops before it,
// which do not change while they stay, so an added op is checked alone: the
// program's own evaluator (traceWalk) runs a small program in which constants
// stand for the values of the ops it names, and copies of the reads stand for
// the texts a join or a read-back takes. Where no 32-bit constant can hold such
// a value, the walk so far is traced from its start instead, as is every op
// with Tracing::FromStart (the reference the incremental checks are tested
// against). The two agree on every walk: each check is the conjunction, op
// by op, of the same conditions.

#include "runtime/DigitWalk.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace constgen {

enum class Tracing {
    Incremental, // each added op checked alone over the values before it
    FromStart,   // the whole walk traced again after each op
};

class GrowingWalk {
public:
    // `alt` is read only with `sameWithAlt`.
    GrowingWalk(const korimaru::WalkSources& sources, const korimaru::WalkSources& alt,
                bool sameWithAlt, bool allowPastEnd, Tracing tracing);

    std::size_t size() const { return ops_.size(); }
    const korimaru::WalkOp& back() const { return ops_.back(); }
    const std::vector<korimaru::WalkOp>& ops() const { return ops_; }
    std::vector<korimaru::WalkOp> take() { return std::move(ops_); }

    // Drops every op from `n` on.
    void truncate(std::size_t n);
    void popBack() { truncate(ops_.size() - 1); }
    // Appends ops without checking them (a join's parts, put side by side):
    // the next add() checks them first.
    void append(std::span<const korimaru::WalkOp> ops);

    // Appends `op` and checks the walk: the op's value, or nothing (and the op
    // is taken out again) when the walk so far breaks a rule.
    std::optional<double> add(const korimaru::WalkOp& op);

    // How many ops Tracing::Incremental could not check alone.
    std::size_t tracedFromStart() const { return fromStart_; }

private:
    // Checks op i, every op before it checked; records its value.
    bool check(std::size_t i);
    bool sound(const korimaru::WalkTrace& t, const korimaru::WalkSources& sources) const;
    bool passes(std::span<const korimaru::WalkOp> program);

    const korimaru::WalkSources& sources_;
    const korimaru::WalkSources& alt_;
    bool sameWithAlt_;
    bool allowPastEnd_;
    Tracing tracing_;
    std::vector<korimaru::WalkOp> ops_;
    std::vector<double> values_; // values_[i]: op i's value, for i < checked_
    std::size_t checked_ = 0;    // ops 0 .. checked_ - 1 passed their checks
    double last_ = 0;            // the value of the program passes() last ran
    std::size_t fromStart_ = 0;
    std::vector<korimaru::WalkOp> excerpt_; // the program that checks an op alone
};

} // namespace constgen

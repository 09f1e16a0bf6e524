#include "GrowingWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace constgen {

using korimaru::kNoReg;
using korimaru::StepForm;
using korimaru::WalkOp;
using korimaru::WalkOpCode;
using korimaru::WalkSource;
using korimaru::WalkSources;

namespace {

// The small program that gives op i's value, and reads what op i reads, from
// the values of the ops before it: each value op i takes is a Const; each op
// whose TEXT it takes (a read's piece, a join's or a read-back's text, for a
// join or a read-back) is copied, its own operands standing as Consts in
// turn. build() fails where a value is no whole 32-bit number or the
// program is not sound there (an operand not before its op), or at an Arg:
// the caller then traces the walk from its start, as the evaluator would see
// the whole walk (a malformed program raises there as it always did).
class Excerpt {
public:
    // `out`: where the excerpt is written (emptied first).
    Excerpt(std::span<const WalkOp> ops, std::span<const double> values, std::vector<WalkOp>& out)
        : ops_(ops), values_(values), out_(out) {
        out_.clear();
    }

    bool build(uint16_t i) {
        const WalkOp op = prepare(i, i);
        out_.push_back(op);
        return ok_;
    }
    std::span<const WalkOp> program() const { return out_; }

private:
    std::span<const WalkOp> ops_;
    std::span<const double> values_;
    std::vector<WalkOp>& out_;
    bool ok_ = true;

    // Ops whose text is not the decimal text of their value.
    static bool hasOwnText(WalkOpCode c) {
        return c == WalkOpCode::Read || c == WalkOpCode::Run || c == WalkOpCode::RunRight ||
               c == WalkOpCode::Whole || c == WalkOpCode::Join || c == WalkOpCode::Reverse ||
               c == WalkOpCode::Arg;
    }

    // A Const that gives op r's value (and so its decimal text).
    WalkOp constantFor(uint16_t r, uint16_t self) {
        if (r >= self) {
            ok_ = false;
            return {};
        }
        const double v = values_[r];
        const bool whole = std::isfinite(v) && v == std::trunc(v) && !(v == 0 && std::signbit(v));
        if (!whole || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max()) {
            ok_ = false;
            return {};
        }
        WalkOp c; // a Const of no operands
        c.b = static_cast<int32_t>(v);
        return c;
    }

    uint16_t emit(const WalkOp& op) {
        out_.push_back(op);
        return static_cast<uint16_t>(out_.size() - 1);
    }

    uint16_t valueOf(uint16_t r, uint16_t self) { return emit(constantFor(r, self)); }

    // An op of the excerpt with op r's text and value.
    uint16_t textOf(uint16_t r, uint16_t self) {
        if (r >= self) {
            ok_ = false;
            return 0;
        }
        return hasOwnText(ops_[r].code) ? emit(prepare(r, r)) : valueOf(r, self);
    }

    // Op r with its operands standing in the excerpt (emitted before it);
    // op r itself is left to the caller to emit. `self` is the op whose
    // operands may be named (r itself).
    WalkOp prepare(uint16_t r, uint16_t self) {
        WalkOp op = ops_[r];
        switch (op.code) {
        case WalkOpCode::Read:
        case WalkOpCode::Run:
            if (op.x != kNoReg) {
                op.x = valueOf(op.x, self);
            }
            if (op.code == WalkOpCode::Run) {
                op.y = valueOf(op.y, self);
            }
            break;
        case WalkOpCode::RunRight:
            op.y = valueOf(op.y, self);
            break;
        case WalkOpCode::Whole:
        case WalkOpCode::Length:
        case WalkOpCode::Const:
            break;
        case WalkOpCode::Lin:
        case WalkOpCode::Abs:
        case WalkOpCode::Round:
            op.x = valueOf(op.x, self);
            break;
        case WalkOpCode::Add:
        case WalkOpCode::Sub:
        case WalkOpCode::Mul:
            op.x = valueOf(op.x, self);
            op.y = valueOf(op.y, self);
            break;
        case WalkOpCode::Reverse:
            op.x = textOf(op.x, self);
            break;
        case WalkOpCode::Join: {
            if (op.y == 0 || op.x >= self || op.y > self - op.x) {
                ok_ = false;
                break;
            }
            // The parts stand side by side, each after what it names.
            std::vector<WalkOp> parts;
            for (uint16_t k = op.x; ok_ && k < op.x + op.y; ++k) {
                parts.push_back(hasOwnText(ops_[k].code) ? prepare(k, k) : constantFor(k, self));
            }
            op.x = static_cast<uint16_t>(out_.size());
            out_.insert(out_.end(), parts.begin(), parts.end());
            break;
        }
        default: // Arg: its text is another op's; rare enough to trace from the start
            ok_ = false;
            break;
        }
        return op;
    }
};

} // namespace

GrowingWalk::GrowingWalk(const WalkSources& sources, const WalkSources& alt, bool sameWithAlt,
                         bool allowPastEnd, Tracing tracing)
    : sources_(sources), alt_(alt), sameWithAlt_(sameWithAlt), allowPastEnd_(allowPastEnd),
      tracing_(tracing) {}

void GrowingWalk::truncate(std::size_t n) {
    ops_.resize(std::min(n, ops_.size()));
    checked_ = std::min(checked_, ops_.size());
}

void GrowingWalk::append(std::span<const WalkOp> ops) {
    ops_.insert(ops_.end(), ops.begin(), ops.end());
}

std::optional<double> GrowingWalk::add(const WalkOp& op) {
    ops_.push_back(op);
    values_.resize(ops_.size());
    if (tracing_ == Tracing::FromStart) {
        if (!passes(ops_)) {
            ops_.pop_back();
            checked_ = std::min(checked_, ops_.size());
            return std::nullopt;
        }
        checked_ = ops_.size();
        return last_;
    }
    while (checked_ < ops_.size()) {
        if (!check(checked_)) {
            ops_.pop_back();
            checked_ = std::min(checked_, ops_.size());
            return std::nullopt;
        }
        ++checked_;
    }
    return values_.back();
}

bool GrowingWalk::check(std::size_t i) {
    Excerpt e(ops_, values_, excerpt_);
    const bool alone = i < kNoReg && e.build(static_cast<uint16_t>(i));
    fromStart_ += alone ? 0 : 1;
    if (!passes(alone ? e.program() : std::span<const WalkOp>(ops_.data(), i + 1))) {
        return false;
    }
    values_[i] = last_;
    return true;
}

bool GrowingWalk::passes(std::span<const WalkOp> program) {
    const korimaru::WalkTrace t = korimaru::traceWalk(program, sources_);
    if (t.failed || !sound(t, sources_)) {
        return false;
    }
    if (sameWithAlt_) {
        const korimaru::WalkTrace ta = korimaru::traceWalk(program, alt_);
        if (ta.failed || !sound(ta, alt_) || ta.values != t.values) {
            return false;
        }
    }
    last_ = t.value;
    return true;
}

bool GrowingWalk::sound(const korimaru::WalkTrace& t, const WalkSources& src) const {
    for (const korimaru::WalkRead& r : t.reads) {
        if (r.position < 1) {
            return false;
        }
        const auto n = static_cast<int64_t>(src[r.src].size());
        if (!allowPastEnd_ && (r.pastEnd || static_cast<int64_t>(r.position) + r.length - 1 > n)) {
            return false;
        }
    }
    return true;
}

} // namespace constgen

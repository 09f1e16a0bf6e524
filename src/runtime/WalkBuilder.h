#pragma once

// Building walk programs by hand: the tests and benchmarks of the walk engine
// write their programs with it. The program's own walks are generated.

#include "runtime/DigitWalk.h"

#include <initializer_list>
#include <vector>

namespace korimaru {

// One step of a chain: read `src` at a·x + b of the previous value.
struct ChainStep {
    WalkSource src;
    int32_t a = 1;
    int32_t b = 0;
    StepForm form = StepForm::Auto;
};

// A signed term of a linear combination: sign · v[reg].
struct WalkTerm {
    int sign; // +1 or -1
    uint16_t reg;
};

class WalkBuilder {
public:
    using Reg = uint16_t;

    // Reads.
    Reg read(WalkSource src, int32_t position, bool strict = false); // fixed position
    Reg step(WalkSource src, Reg x, int32_t a, int32_t b, StepForm form = StepForm::Auto,
             bool strict = false);
    // A chain: a fixed first read, then each step from the value before it.
    Reg chain(WalkSource first, int32_t position, std::initializer_list<ChainStep> steps);
    // A read whose position is the value of `position` (a composite value).
    Reg readAt(WalkSource src, Reg position, bool strict = false);
    // A run of v[length] characters from position a·v[start] + b (start =
    // kNoReg: from position b).
    Reg run(WalkSource src, Reg start, int32_t a, int32_t b, Reg length, bool strict = false);
    Reg runRight(WalkSource src, Reg length, bool strict = false);
    Reg whole(WalkSource src, bool strict = false);
    Reg length(WalkSource src);

    // Arithmetic.
    Reg constant(int32_t value);
    Reg lin(Reg x, int32_t a, int32_t b);
    Reg add(Reg x, Reg y, int32_t b = 0);
    Reg sub(Reg x, Reg y, int32_t b = 0);
    Reg mul(Reg x, Reg y, int32_t b = 0);
    Reg abs(Reg x, int32_t a = 1, int32_t b = 0);
    Reg sum(std::initializer_list<Reg> regs);           // left to right
    Reg combine(std::initializer_list<WalkTerm> terms); // ±v ± v ..., left to right
    Reg join(std::initializer_list<Reg> parts, bool strict = false);
    Reg reverse(Reg x);
    Reg round(Reg x, int bits); // 8, 16 or 32

    // Makes `r` the walk's result (appends an Arg naming it unless it is
    // already the last op).
    Reg result(Reg r);

    Reg last() const { return static_cast<Reg>(ops_.size() - 1); }
    const std::vector<WalkOp>& ops() const { return ops_; }
    std::vector<WalkOp> take() { return std::move(ops_); }

private:
    Reg push(WalkOp op);
    std::vector<WalkOp> ops_;
};

} // namespace korimaru

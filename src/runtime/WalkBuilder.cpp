/*
 * Each call turns its arguments into a WalkOp and appends it to one vector. A register is the
 * index of the op that yields it, so what one call returns can be an operand of later calls.
 * Operand registers are stored as given: pass only those this builder returned. Calls that need
 * several ops, such as chain, combine and join, build them from the same push. Call result last,
 * then read or take the ops.
 */
#include "runtime/WalkBuilder.h"

#include <stdexcept>

namespace korimaru {

// Keeps each index below kNoReg, so no op can be mistaken for an absent operand. The test precedes
// the append: a refused op leaves the program as it was.
WalkBuilder::Reg WalkBuilder::push(WalkOp op) {
    if (ops_.size() + 1 >= kNoReg) {
        throw std::length_error("WalkBuilder: too many ops");
    }
    ops_.push_back(op);
    return last();
}

namespace {
// An explicit form wins. Auto goes by a and b: a = 1, b = -3 gives XB, and a = 2, b = 0 gives AX.
// An a of 0 is treated as a factor too.
StepForm inferForm(int32_t a, int32_t b, StepForm form) {
    if (form != StepForm::Auto) {
        return form;
    }
    if (a == 1) {
        return b == 0 ? StepForm::X : StepForm::XB;
    }
    return b == 0 ? StepForm::AX : StepForm::AXB;
}
uint8_t strictFlag(bool strict) {
    return strict ? kWalkStrict : 0;
}
} // namespace

WalkBuilder::Reg WalkBuilder::read(WalkSource src, int32_t position, bool strict) {
    return push(
        {WalkOpCode::Read, src, StepForm::Fixed, strictFlag(strict), kNoReg, kNoReg, 0, position});
}

WalkBuilder::Reg WalkBuilder::step(WalkSource src, Reg x, int32_t a, int32_t b, StepForm form,
                                   bool strict) {
    return push(
        {WalkOpCode::Read, src, inferForm(a, b, form), strictFlag(strict), x, kNoReg, a, b});
}

WalkBuilder::Reg WalkBuilder::chain(WalkSource first, int32_t position,
                                    std::initializer_list<ChainStep> steps) {
    Reg r = read(first, position);
    for (const ChainStep& s : steps) {
        r = step(s.src, r, s.a, s.b, s.form);
    }
    return r;
}

WalkBuilder::Reg WalkBuilder::readAt(WalkSource src, Reg position, bool strict) {
    return push(
        {WalkOpCode::Read, src, StepForm::Derived, strictFlag(strict), position, kNoReg, 1, 0});
}

WalkBuilder::Reg WalkBuilder::run(WalkSource src, Reg start, int32_t a, int32_t b, Reg length,
                                  bool strict) {
    // Without a start register there is nothing to multiply, so a is dropped and stored as 0, and
    // b alone gives the position.
    if (start == kNoReg) {
        return push(
            {WalkOpCode::Run, src, StepForm::Fixed, strictFlag(strict), kNoReg, length, 0, b});
    }
    return push({WalkOpCode::Run, src, inferForm(a, b, StepForm::Auto), strictFlag(strict), start,
                 length, a, b});
}

WalkBuilder::Reg WalkBuilder::runRight(WalkSource src, Reg length, bool strict) {
    return push(
        {WalkOpCode::RunRight, src, StepForm::Fixed, strictFlag(strict), kNoReg, length, 0, 0});
}

WalkBuilder::Reg WalkBuilder::whole(WalkSource src, bool strict) {
    return push(
        {WalkOpCode::Whole, src, StepForm::Fixed, strictFlag(strict), kNoReg, kNoReg, 0, 0});
}

WalkBuilder::Reg WalkBuilder::length(WalkSource src) {
    return push({WalkOpCode::Length, src, StepForm::Fixed, 0, kNoReg, kNoReg, 0, 0});
}

WalkBuilder::Reg WalkBuilder::constant(int32_t value) {
    return push(
        {WalkOpCode::Const, WalkSource::DigitsShort, StepForm::Fixed, 0, kNoReg, kNoReg, 0, value});
}

WalkBuilder::Reg WalkBuilder::lin(Reg x, int32_t a, int32_t b) {
    return push({WalkOpCode::Lin, WalkSource::DigitsShort, StepForm::Fixed, 0, x, kNoReg, a, b});
}

WalkBuilder::Reg WalkBuilder::add(Reg x, Reg y, int32_t b) {
    return push({WalkOpCode::Add, WalkSource::DigitsShort, StepForm::Fixed, 0, x, y, 0, b});
}

WalkBuilder::Reg WalkBuilder::sub(Reg x, Reg y, int32_t b) {
    return push({WalkOpCode::Sub, WalkSource::DigitsShort, StepForm::Fixed, 0, x, y, 0, b});
}

WalkBuilder::Reg WalkBuilder::mul(Reg x, Reg y, int32_t b) {
    return push({WalkOpCode::Mul, WalkSource::DigitsShort, StepForm::Fixed, 0, x, y, 0, b});
}

WalkBuilder::Reg WalkBuilder::abs(Reg x, int32_t a, int32_t b) {
    return push({WalkOpCode::Abs, WalkSource::DigitsShort, StepForm::Fixed, 0, x, kNoReg, a, b});
}

WalkBuilder::Reg WalkBuilder::sum(std::initializer_list<Reg> regs) {
    if (regs.size() == 0) {
        return constant(0);
    }
    auto it = regs.begin();
    // A single register comes back as it is, without a new op, so the returned register need not
    // be the last one.
    Reg r = *it++;
    for (; it != regs.end(); ++it) {
        r = add(r, *it);
    }
    return r;
}

WalkBuilder::Reg WalkBuilder::combine(std::initializer_list<WalkTerm> terms) {
    if (terms.size() == 0) {
        return constant(0);
    }
    auto it = terms.begin();
    // A leading minus needs its own op, as there is no value yet to subtract from: -v3 + v5
    // becomes Lin(3, -1, 0) and an Add, while v3 - v5 is one Sub.
    Reg r = it->sign < 0 ? lin(it->reg, -1, 0) : it->reg;
    for (++it; it != terms.end(); ++it) {
        r = it->sign < 0 ? sub(r, it->reg) : add(r, it->reg);
    }
    return r;
}

WalkBuilder::Reg WalkBuilder::join(std::initializer_list<Reg> parts, bool strict) {
    if (parts.size() == 0) {
        throw std::invalid_argument("WalkBuilder: join of nothing");
    }
    // Taken before the Args go in, because Join names its parts by the first Arg's index and their
    // count, which requires the Args to lie side by side. With 4 ops present, 3 parts become Args
    // 4 to 6, and the Join at 7 stores 4 and 3.
    const auto first = static_cast<Reg>(ops_.size());
    for (Reg p : parts) {
        push({WalkOpCode::Arg, WalkSource::DigitsShort, StepForm::Fixed, 0, p, kNoReg, 0, 0});
    }
    return push({WalkOpCode::Join, WalkSource::DigitsShort, StepForm::Fixed, strictFlag(strict),
                 first, static_cast<uint16_t>(parts.size()), 0, 0});
}

WalkBuilder::Reg WalkBuilder::reverse(Reg x) {
    return push(
        {WalkOpCode::Reverse, WalkSource::DigitsShort, StepForm::Fixed, 0, x, kNoReg, 0, 0});
}

WalkBuilder::Reg WalkBuilder::round(Reg x, int bits) {
    return push(
        {WalkOpCode::Round, WalkSource::DigitsShort, StepForm::Fixed, 0, x, kNoReg, bits, 0});
}

WalkBuilder::Reg WalkBuilder::result(Reg r) {
    // Emptiness is tested first, since last() would wrap round to 65535 on an empty program.
    if (!ops_.empty() && r == last()) {
        return r;
    }
    return push({WalkOpCode::Arg, WalkSource::DigitsShort, StepForm::Fixed, 0, r, kNoReg, 0, 0});
}

} // namespace korimaru

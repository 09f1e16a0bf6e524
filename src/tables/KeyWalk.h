#pragma once

// Walks over the unveiling key: every number of the three unveiling stages is
// the digit a walk over the run-time key ends on, put through a small final
// form with constants of its own. The walks are DigitWalk programs reading
// WalkSource::Key; they are evaluated afresh for every key (never memoised,
// since the key lives for one call only).
//
// The builders below make the ops of such programs in constant expressions, so
// the generated walk tables stay short to read:
//   at(p)            the first read of a chain, at the fixed position p
//   step(x, a, b)    a read at a·v[x] + b (its form follows from a and b)
//   lin(x, a, b)     a·v[x] + b, no read
//   add(x, y)        v[x] + v[y], no read
//   readAt(x)        a read at the position v[x] (a joined walk's last read)

#include "runtime/DigitWalk.h"
#include "runtime/Text.h"

#include <cstdint>
#include <span>

namespace korimaru {

// One walk over the key. Its value is a digit 0-9.
using KeyWalk = std::span<const WalkOp>;

// The digit `walk` ends on over `key` (a position past the end of the key, and
// a character that is no digit, read 0). A position below 1 raises
// InvalidArgument.
double keyWalkDigit(KeyWalk walk, TextView key);

// How many characters of the key the walk reads.
int keyWalkReads(KeyWalk walk);

namespace keywalk {

constexpr WalkOp at(int32_t position) {
    return {WalkOpCode::Read, WalkSource::Key, StepForm::Fixed, 0, kNoReg, kNoReg, 0, position};
}

constexpr StepForm formOf(int32_t a, int32_t b) {
    if (a == 1) {
        return b == 0 ? StepForm::X : StepForm::XB;
    }
    return b == 0 ? StepForm::AX : StepForm::AXB;
}

constexpr WalkOp step(uint16_t x, int32_t a, int32_t b) {
    return {WalkOpCode::Read, WalkSource::Key, formOf(a, b), 0, x, kNoReg, a, b};
}

constexpr WalkOp lin(uint16_t x, int32_t a, int32_t b) {
    return {WalkOpCode::Lin, WalkSource::DigitsShort, StepForm::Fixed, 0, x, kNoReg, a, b};
}

constexpr WalkOp add(uint16_t x, uint16_t y) {
    return {WalkOpCode::Add, WalkSource::DigitsShort, StepForm::Fixed, 0, x, y, 0, 0};
}

constexpr WalkOp readAt(uint16_t x) {
    return {WalkOpCode::Read, WalkSource::Key, StepForm::Derived, 0, x, kNoReg, 1, 0};
}

} // namespace keywalk

} // namespace korimaru

#pragma once

// Chains over the unveiling key, built step by step.
//
// The unveiling stages read the key with long chains (up to 137 reads) whose
// every position must stay within the key. Drawing a whole chain at random and
// rejecting it (as the walk solver does for the table walks) would almost never
// land, so here each step draws only among the coefficient pairs that keep it
// sound: the position within 1..key length and, where the rules ask for it, a
// digit the next step can go on from. The generator chooses the key itself, and
// the stages' constants are fitted to whatever digits the walks end on, so no
// chain has to be tuned to a value; a predicate may still restrict its last
// digit.

#include "Rng.h"
#include "WalkShape.h"
#include "runtime/DigitWalk.h"

#include <functional>
#include <string>
#include <vector>

namespace constgen {

struct ChainRules {
    Span a{1, 9};  // the multiplier of every step
    Span b{-9, 9}; // the offset of every step
    // Steps (1-based, the first read counts as 0) whose offset is drawn from
    // `wideB` instead.
    std::vector<int> wideSteps;
    Span wideB{10, 80};
    // Every read but the last must read a digit 1-9 (with offsets of 0 or less
    // a digit 0 leaves no position to go on to).
    bool avoidZero = false;
};

// The last digit a chain may end on (any when empty).
using DigitTest = std::function<bool(int)>;

// Appends a chain of `reads` reads over `key` to `ops` (the first at a fixed
// position drawn from the whole key, each later one at a·x + b of the digit
// before) and returns the index of its last read. Throws std::runtime_error
// when no sound chain can be drawn.
uint16_t appendKeyChain(std::vector<korimaru::WalkOp>& ops, std::u16string_view key, int reads,
                        const ChainRules& rules, Rng& rng, const DigitTest& lastDigit = {});

// Appends a joined walk: a chain of `reads1` reads, a chain of `reads2` reads,
// and a joining read at a·x + b + a′·x′ + b′ of their last digits (a, a′ in
// 1-9, b, b′ in -9..9). Reads: reads1 + reads2 + 1. Returns the index of the
// joining read.
uint16_t appendJoinedKeyWalk(std::vector<korimaru::WalkOp>& ops, std::u16string_view key,
                             int reads1, int reads2, const ChainRules& rules, Rng& rng,
                             const DigitTest& lastDigit = {});

// The value of every op of `ops` over `key`, checking every read lies within
// the key.
std::vector<double> keyWalkValues(const std::vector<korimaru::WalkOp>& ops,
                                  std::u16string_view key);
// The digit `ops` ends on over `key`, checked the same way.
int keyChainDigit(const std::vector<korimaru::WalkOp>& ops, std::u16string_view key);

// The C++ text of one key-walk op (tables/KeyWalk.h's builders: at, step, lin,
// add, readAt).
std::string keyWalkOpText(const korimaru::WalkOp& op);

} // namespace constgen

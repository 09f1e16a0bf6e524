#pragma once

// Checks that an order of the character set (a code alphabet or the
// phrase-token order) is "its own": not another order, its reverse, a
// rotation, a stride reading, an interleaving or a block rearrangement of it;
// and that the character classes are spread evenly over it. The validator
// tests make the same checks.

#include <string>
#include <string_view>

namespace constgen {

// Let f(i) be the position in `other` of the character at position i of
// `order` (both orders of one set). For every lag k = 1..kMaxLag, count how
// often each difference f(i + k) - f(i) (mod n) occurs; the result is the
// largest count. A rotation, a reversal or a stride reading makes one
// difference occur n - k times at lag 1; an interleaving of m runs does so at
// lag m; a block rearrangement makes the difference 1 occur about n times.
// Two unrelated orders give small counts (about 6 for n = 7,240).
inline constexpr int kMaxLag = 32;
int largestLagCoincidence(std::u16string_view order, std::u16string_view other);

// How evenly the classes are spread: over the ten tenths of the order and
// every class, the largest amount by which the class's count in the tenth
// departs from its share (its count in the whole order / 10) beyond 2% of
// that share, in characters. An order is spread evenly when this is at most
// kClassSpreadLimit: each class's count in each tenth is within
// 2 + share / 50 of its share.
inline constexpr double kClassSpreadLimit = 2.0;
double classSpreadExcess(std::u16string_view order);

} // namespace constgen

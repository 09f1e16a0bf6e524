#pragma once

// Chains of one-digit reads as the stages describe them: a fixed first read,
// then steps that cycle through DigitsShort, DigitsLong and the strings of one
// digit set in an order drawn from the seed. Every step's coefficients come
// from ranges that always read inside their source, so the solver only has to
// tune the last two steps.
//
// Each chain draws its step order from its own Rng stream ("Steps/<name>"):
// adding a chain never changes another.

#include "../Rng.h"
#include "../WalkShape.h"

#include <optional>
#include <string>
#include <vector>

namespace constgen {

// The two digit strings every chain reads, for short.
inline constexpr korimaru::WalkSource DS = korimaru::WalkSource::DigitsShort;
inline constexpr korimaru::WalkSource DL = korimaru::WalkSource::DigitsLong;

// A numbered name: `base` followed by the decimal text of `i` ("Value", 3 ->
// "Value3").
inline std::string nth(const std::string& base, int i) {
    return base + std::to_string(i);
}

// Which fixed digit set a chain's set reads take their strings from.
enum class DigitSet { A, B };

// How many reads of each source a run of chain steps makes.
struct ReadMix {
    int shortReads = 0; // DigitsShort
    int longReads = 0;  // DigitsLong
    int setReads = 0;   // the strings of the chain's digit set
};

// A step that always reads inside its source: a set string (13 to 19 digits)
// at x + b with b of 1-4, DigitsShort at a form that reaches 99 at most,
// DigitsLong also at a·a'·x + b (up to 738).
StepSpec safeStep(korimaru::WalkSource src, Rng& rng);

// `mix` steps in an order drawn from the stream "Steps/<name>", each set read
// from a string drawn there too; with `last`, the final step reads it
// (counted in `mix`; a set string stands for "some string of the set").
std::vector<StepSpec> mixedSteps(const std::string& name, ReadMix mix,
                                 std::optional<korimaru::WalkSource> last = std::nullopt,
                                 DigitSet set = DigitSet::A);

// A walk digit: a chain that starts on a fixed read of `first` and ends on a
// DigitsLong read, with the reads of `rest` after the first.
Shape walkDigit(const std::string& name, korimaru::WalkSource first, ReadMix rest,
                DigitSet set = DigitSet::A);

// A chain of `reads` reads in all (the first a fixed read of `first`), the
// others spread about evenly over DigitsShort, DigitsLong and the set, the
// last one reading `last` (DigitsShort, DigitsLong, or any string of the set).
Shape walkOf(const std::string& name, int reads, korimaru::WalkSource first,
             korimaru::WalkSource last, DigitSet set = DigitSet::A);

// Shorthands for the set strings: member i (0-based) of DigitSetA / DigitSetB.
korimaru::WalkSource setString(DigitSet set, int i);

// Σ±terms: the first term added, the others subtracted ("d - (d + d + d)").
Shape firstLessRest(std::vector<Shape> terms, int32_t added = 0);

} // namespace constgen

namespace constgen {

// The sum of `count` walk digits, each a chain of `reads` reads that starts
// on `first` and ends on DigitsLong (streams "<name>/1", "<name>/2", ...).
Shape sumOfWalks(const std::string& name, int count, int reads, korimaru::WalkSource first,
                 DigitSet set = DigitSet::A);

// Terms of walk digits with the signs given (+1 / -1), each a chain of `reads`
// reads from `first` to DigitsLong, plus `added`.
Shape signedWalks(const std::string& name, const std::vector<int>& signs, int reads,
                  korimaru::WalkSource first, int32_t added = 0, DigitSet set = DigitSet::A);

// The ten strings of a set (for Shape::fromAnyOf).
std::vector<korimaru::WalkSource> setStrings(DigitSet set);

// A permutation of 0..9 with no fixed digit, drawn from the stream `stream`.
std::vector<int> drawnDerangement(const std::string& stream);

// A permutation of 0..9 drawn from the stream "Perm/<name>".
std::vector<int> drawnPermutation(const std::string& name);

} // namespace constgen

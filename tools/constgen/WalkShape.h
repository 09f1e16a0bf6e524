#pragma once

// The shapes of digit walks, as their stages read them: how many reads, from
// which strings, in which step forms, and how the result is formed. A shape
// says nothing about numbers (first positions, multipliers, offsets): the walk
// solver (WalkSolver.h) draws those from the seed and tunes them so that the
// walk lands on its planned value.
//
// A shape is a small tree of nodes; each node gives one value:
//
//   digit(src)                 one digit of src at a fixed position
//   chain(src, {steps})        a fixed first read of src, then one read per
//                              step at a·x + b of the digit x read before it;
//                              the value is the last digit read
//   readAt(src, position)      one digit of src at the position another shape
//                              gives (e.g. two digits read as a two-digit number)
//   join({parts})              the parts' texts (digits as read) joined and read
//                              back as one number; every part has a fixed width
//   digits(src, k)             k digits of src at fixed positions, joined
//   run(src, k)                k characters of src from a fixed position, read
//                              as one number
//   runFrom(src, start, step, k)  the same from position a·v + b of a sub-walk v
//   runOfLength(src, length, k)   a run whose length is another walk (which
//                              must give k)
//   combine({±term, ...}, c)   a sum and difference of sub-walks, plus c
//   sum({terms}) / difference(a, b)
//   constant(n), lengthOf(src) fixed numbers the walk may add in
//   chainFrom(head, {steps})   a chain whose first read is a step from the
//                              value another shape gives (no fixed first read)
//   product(a, b)              the product of two sub-walks (e.g. a position)
//   absolute(x)                |x| of a sub-walk (an absolute difference)
//   joinedBack({parts})        the parts' texts (a digit as read, any other
//                              value in decimal, a minus sign included) joined,
//                              then read backwards: the number its leading
//                              digits spell
//   runAt(src, start, step, length, k)  a run from a·v + b of a sub-walk v
//                              whose length is another walk (which must give k)
//   x.writtenIn(w)             x (a sum, a product, ...) whose value is always
//                              written with w characters, so a join can hold it
//
// Steps of a chain name their source and form (DigitWalk.h's StepForm):
//   x, x + b, a·x, a·x + b, x + x, x + x + b, a·x + b + b', a·a'·x + b.
// Multipliers a, a' are drawn from 1-9 and offsets b, b' from -9..9 unless the
// step says otherwise (StepSpec::a, StepSpec::b).

#include "runtime/DigitWalk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace constgen {

// An inclusive range of whole numbers.
struct Span {
    int32_t lo = 0;
    int32_t hi = -1; // hi < lo: empty (for positions: "the whole source")
    bool empty() const { return hi < lo; }
    bool contains(int64_t v) const { return v >= lo && v <= hi; }
};

// One step of a chain: read `src` at a·x + b of the previous digit x.
struct StepSpec {
    korimaru::WalkSource src = korimaru::WalkSource::DigitsLong;
    korimaru::StepForm form = korimaru::StepForm::AXB;
    Span a{1, 9};  // each multiplier (a and a' of AAXB)
    Span b{-9, 9}; // each offset (b and b' of AXBB)
    // The last step of a chain only: the strings it may read instead of src
    // (e.g. "some string of DigitSetA"); the solver picks one it can land on.
    std::vector<korimaru::WalkSource> anyOf{};
};

// A step of the given form with the default coefficient ranges.
StepSpec step(korimaru::WalkSource src, korimaru::StepForm form);
// The same with its own ranges for the multiplier(s) and the offset(s).
StepSpec step(korimaru::WalkSource src, korimaru::StepForm form, Span a, Span b);

enum class ShapeKind : uint8_t {
    Chain,      // src, positions, steps (no steps: one fixed read)
    ReadAt,     // src, parts[0] = the position
    Run,        // src, width; parts[0] = the length (optional), start = positions or startStep
    Join,       // parts
    Combine,    // parts with signs, plus constant
    Const,      // constant
    Length,     // src
    Product,    // parts[0] · parts[1]
    Abs,        // |parts[0]|
    JoinedBack, // parts' texts joined, read backwards
};

struct Shape {
    ShapeKind kind = ShapeKind::Const;
    korimaru::WalkSource src = korimaru::WalkSource::DigitsLong;
    // Where a fixed read may stand (the first read of a chain, a run's fixed
    // start); empty: anywhere in the source.
    Span positions;
    std::vector<StepSpec> steps; // Chain
    std::vector<Shape> parts;    // ReadAt: {position}; Join: parts; Combine: terms;
                                 // Run: {length} or {length, start value};
                                 // Chain: {} or {head} (chainFrom); Product: {a, b};
                                 // Abs: {x}; JoinedBack: parts
    std::vector<int> signs;      // Combine: +1 / -1 per term
    bool hasStartStep = false;   // Run: the start is a·v + b of parts[1]
    StepSpec startStep;          // Run: the form of that start
    bool hasLengthWalk = false;  // Run: parts[0] is a walk giving the length
    int32_t constant = 0;        // Const: the value; Combine: the number added
    int width = 0;               // Run: the number of characters read
    // A fixed read or a run (not a chain with steps): the strings it may read
    // instead of src, e.g. "some string of DigitSetA"; the solver picks one.
    std::vector<korimaru::WalkSource> anyOf{};
    // Any node: the number of characters its decimal text always has, so that
    // a join can hold it (0: the kind's own width, if it has one).
    int writtenWidth = 0;

    // Restricts where the fixed read(s) of this node may stand.
    Shape& within(int32_t lo, int32_t hi) {
        positions = {lo, hi};
        return *this;
    }
    // Declares that this node's value is always written with `w` characters
    // (e.g. a sum of two digits kept below 10), so that a join may hold it; a
    // join then solves the node for the piece of its value that stands there.
    Shape& writtenIn(int w) {
        writtenWidth = w;
        return *this;
    }
    // Lets this read or run take its characters from any of `sources`.
    Shape& fromAnyOf(std::vector<korimaru::WalkSource> sources) {
        anyOf = std::move(sources);
        return *this;
    }
};

Shape digit(korimaru::WalkSource src);
Shape chain(korimaru::WalkSource first, std::vector<StepSpec> steps);
Shape readAt(korimaru::WalkSource src, Shape position);
Shape join(std::vector<Shape> parts);
Shape digits(korimaru::WalkSource src, int count);
Shape run(korimaru::WalkSource src, int width);
Shape runFrom(korimaru::WalkSource src, Shape start, StepSpec startStep, int width);
Shape runOfLength(korimaru::WalkSource src, Shape length, int width);
Shape constant(int32_t value);
Shape lengthOf(korimaru::WalkSource src);
Shape chainFrom(Shape head, std::vector<StepSpec> steps);
Shape product(Shape a, Shape b);
Shape absolute(Shape x);
Shape joinedBack(std::vector<Shape> parts);
Shape runAt(korimaru::WalkSource src, Shape start, StepSpec startStep, Shape length, int width);

struct Term {
    int sign; // +1 or -1
    Shape shape;
};
Shape combine(std::vector<Term> terms, int32_t added = 0);
Shape sum(std::vector<Shape> terms, int32_t added = 0);
Shape difference(Shape a, Shape b, int32_t added = 0);

// The number of characters a node contributes to a join (its text's width),
// or -1 when that is not fixed (sums, runs of walk-given length).
int textWidth(const Shape& s);

// The values a node can give at all, as far as its shape tells (sources of
// digits only); used to split a planned value between the parts.
struct ValueRange {
    int64_t lo = 0;
    int64_t hi = 0;
};
ValueRange valueRange(const Shape& s, const korimaru::WalkSources& sources);

// How many reads of each source the shape makes, and its steps' forms, in
// words (for the generated comments): e.g. "4 reads of DigitsLong, joined".
std::string describe(const Shape& s);

// Checks a shape for declaration faults (a join part without a fixed width,
// signs and terms that do not match, ...). Empty when sound.
std::string checkShape(const Shape& s);

} // namespace constgen

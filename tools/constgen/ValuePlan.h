#pragma once

// The value plan: one name for every cipher value that walks must produce.
//
// Each value (a cut count, a round start, a gate, a position, ...) is named
// and chosen ONCE: drawn from the seed within the range its stage allows, or
// fixed by hand where only one choice is sound. Every walk that
// must give it, on either road and over whichever strings, is generated
// against that one name, so the equalities between stages hold by construction.
//
// Walks come in groups, one file per group under tools/constgen/walks/ (one
// stage, or one stage pair). A group declares
//   - its values (ValueSpec): name, range or fixed value, whether the value
//     is a digit text with its leading zeros, and the rule behind the choice;
//   - the joint rules its values must satisfy together (`check`): the plan
//     draws the group's values again until they hold;
//   - its walks (WalkSpec) by SHAPE (WalkShape.h) and the planned value each
//     must give (its own or one an earlier group planned).
// WalkGen.cpp plans every group in the order of kWalkGroups (walks/WalkGroups.h),
// solves each walk (WalkSolver.h), gives it a program-wide dense id and writes
// the generated sources.

#include "WalkShape.h"
#include "WalkSolver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace constgen {

// How one value of a group is chosen.
struct ValueSpec {
    std::string name;
    int64_t lo = 0; // drawn uniformly from lo..hi (lo == hi: fixed by hand)
    int64_t hi = 0;
    int digits = 0;   // > 0: the value is a digit text of this many digits, leading zeros kept
    std::string rule; // why this range (the stage's rule) or why this fixed value

    // The value is read as a text of `n` digits (e.g. "00", "0850").
    ValueSpec& asDigits(int n) {
        digits = n;
        return *this;
    }
};

// A value drawn from the seed within lo..hi.
ValueSpec drawn(std::string name, int64_t lo, int64_t hi, std::string rule);
// A value fixed by hand (no other choice is sound).
ValueSpec fixedValue(std::string name, int64_t value, std::string rule);

// A value once chosen.
struct PlannedValue {
    std::string name;
    std::string group;
    int64_t value = 0;
    int digits = 0;
    bool fixed = false;
    std::string rule;

    // The digit text (digits > 0) or the empty text.
    std::u16string text() const;
};

class ValuePlan {
public:
    bool has(const std::string& name) const { return index_.count(name) != 0; }
    // Throws std::runtime_error for a name nobody planned.
    const PlannedValue& at(const std::string& name) const;
    int64_t value(const std::string& name) const { return at(name).value; }
    std::u16string text(const std::string& name) const { return at(name).text(); }

    // Throws std::runtime_error when the name is taken: a value is chosen once.
    void add(PlannedValue v);

    const std::vector<PlannedValue>& all() const { return values_; }

private:
    std::vector<PlannedValue> values_;
    std::map<std::string, size_t> index_;
};

// One walk of a group.
struct WalkSpec {
    std::string walk;  // its name: kWalk<walk> in C++, Rng stream "Walk/<walk>"
    std::string value; // the planned value it must give
    Shape shape;
    SolveOptions options{};
    std::string note{}; // optional: a line for the generated comment
};

// A walk named after the value it gives.
WalkSpec walkFor(std::string value, Shape shape, SolveOptions options = {});

// A value a stage forms, without a walk, from its seven small fixed numbers
// 1..7 (the ten-case digit substitution's small-number texts): small number
// `first` plus `sign` times small number `second`, written to the group's
// Walks.h as kSmall<name> (a SmallNumberSum, cipher/encode/SmallNumberTexts.h).
// With `walkValue` the stage adds that walk's value to it: the planned value
// `value` is then the walk's planned value plus the sum.
struct SmallNumberSpec {
    std::string name;
    std::string value;
    int first = 1;
    int sign = 1;
    int second = 1;
    std::string walkValue{};
};

struct WalkGroup {
    std::string name;          // "KeyDigest": <layer>/generated/KeyDigestWalks.h, KeyDigestPlan.h
    std::string layer;         // "key"
    std::string generatorFile; // "walks/KeyDigestWalks.cpp" (relative to tools/constgen)
    std::string about;         // what the walks are, for the generated headers
    std::vector<ValueSpec> values;
    std::vector<WalkSpec> walks;
    // The joint rules of the group's values ("" when they hold), checked on
    // the plan with the group's candidate values in it. Optional.
    std::function<std::string(const ValuePlan&)> check;
    int maxDraws = 100000; // draws of the group's values before the plan gives up
    std::vector<SmallNumberSpec> smallNumberSums{}; // only with `smallNumberInclude`
    std::string smallNumberInclude{};               // the header declaring SmallNumberSum
};

// Chooses the values of `group` (Rng stream "Plan/<group name>") and adds
// them to `plan`; draws again until `check` holds. Deterministic.
void planGroup(ValuePlan& plan, const WalkGroup& group);

} // namespace constgen

/*
 * Collects named values and chooses them a group at a time. planGroup draws a whole group into a
 * copy of the plan, runs the group's check on it and replaces the plan only when the check returns
 * no complaint. Later groups can therefore build on values that earlier calls settled.
 */
#include "ValuePlan.h"

#include "Rng.h"

#include <algorithm>
#include <stdexcept>

namespace constgen {

// lo == hi passes and is later treated as fixed.
ValueSpec drawn(std::string name, int64_t lo, int64_t hi, std::string rule) {
    if (lo > hi) {
        throw std::logic_error("value " + name + ": empty range");
    }
    return ValueSpec{std::move(name), lo, hi, 0, std::move(rule)};
}

ValueSpec fixedValue(std::string name, int64_t value, std::string rule) {
    return ValueSpec{std::move(name), value, value, 0, std::move(rule)};
}

std::u16string PlannedValue::text() const {
    return digits > 0 ? digitText(value, digits) : std::u16string();
}

const PlannedValue& ValuePlan::at(const std::string& name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) {
        throw std::runtime_error("the value plan has no value " + name);
    }
    return values_[it->second];
}

void ValuePlan::add(PlannedValue v) {
    if (has(v.name)) {
        throw std::runtime_error("the value " + v.name + " is planned twice (by " +
                                 at(v.name).group + " and " + v.group + ")");
    }
    // Stores a position, not a pointer, as the vector may move its elements when it grows. A
    // reference from at() may likewise dangle after an add.
    index_.emplace(v.name, values_.size());
    values_.push_back(std::move(v));
}

WalkSpec walkFor(std::string value, Shape shape, SolveOptions options) {
    WalkSpec w;
    w.walk = value;
    w.value = std::move(value);
    w.shape = std::move(shape);
    w.options = options;
    return w;
}

void planGroup(ValuePlan& plan, const WalkGroup& group) {
    for (const ValueSpec& v : group.values) {
        // Checking hi is enough for the width, since lo is neither negative nor above it: four
        // digits take 850 as 0850 but not 10000.
        if (v.digits > 0 &&
            (v.lo < 0 || std::to_string(v.hi).size() > static_cast<size_t>(v.digits))) {
            throw std::runtime_error("value " + v.name + ": " + std::to_string(v.hi) +
                                     " does not fit " + std::to_string(v.digits) + " digits");
        }
    }
    Rng rng = Rng::stream("Plan/" + group.name);
    std::map<std::string, int> broken; // the rules the draws broke, how often
    for (int draw = 0; draw < group.maxDraws; ++draw) {
        // A rejected draw leaves the caller's plan untouched.
        ValuePlan candidate = plan;
        for (const ValueSpec& v : group.values) {
            const bool fixed = v.lo == v.hi;
            // Fixed values use up no random draw.
            candidate.add(PlannedValue{v.name, group.name, fixed ? v.lo : rng.range(v.lo, v.hi),
                                       v.digits, fixed, v.rule});
        }
        const std::string why = group.check ? group.check(candidate) : std::string();
        if (why.empty()) {
            plan = std::move(candidate);
            return;
        }
        ++broken[why];
    }
    std::vector<std::pair<int, std::string>> often;
    for (const auto& [why, n] : broken) {
        // The negated count sorts the most frequent complaint first, with ties in alphabetical
        // order.
        often.push_back({-n, why});
    }
    std::sort(often.begin(), often.end());
    std::string list;
    for (size_t i = 0; i < often.size() && i < 3; ++i) {
        list += (i > 0 ? "; " : "") + often[i].second + " (" + std::to_string(-often[i].first) +
                " draws)";
    }
    throw std::runtime_error("group " + group.name + ": no draw of its values in " +
                             std::to_string(group.maxDraws) + " keeps its rules: " + list);
}

} // namespace constgen

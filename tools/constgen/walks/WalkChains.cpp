/*
 * Builds the chains of digit reads that walk shapes are made of, and draws the digit permutations.
 * walkOf splits a read count into a mix of sources, mixedSteps orders that mix and gets each step
 * from safeStep, and the last steps are then widened for the solver; signedWalks and sumOfWalks
 * combine several such chains. The functions share no state: randomness comes from an Rng opened
 * by stream name, so a chain's name and the order of its draws decide its steps. Renaming a chain
 * or reordering the draws gives different steps.
 */
#include "WalkChains.h"

#include <algorithm>
#include <stdexcept>

namespace constgen {

using korimaru::digitSetA;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

namespace {

// Relies on the ten strings of a set being consecutive enumerators that begin at string 0.
bool inSet(WalkSource src, DigitSet set) {
    const auto i = static_cast<int>(src);
    const int first = static_cast<int>(set == DigitSet::A ? digitSetA(0) : digitSetB(0));
    return i >= first && i < first + 10;
}

bool isSetString(WalkSource src) {
    return inSet(src, DigitSet::A) || inSet(src, DigitSet::B);
}

} // namespace

WalkSource setString(DigitSet set, int i) {
    return set == DigitSet::A ? digitSetA(i) : digitSetB(i);
}

// A set string takes nothing from rng, while the other sources draw their form from it. For a set
// string, a digit of 9 with b at 4 gives 13, which the shortest string still holds.
StepSpec safeStep(WalkSource src, Rng& rng) {
    if (isSetString(src)) {
        return step(src, StepForm::XB, {1, 1}, {1, 4}); // the shortest string has 13 digits
    }
    // x + b, a·x + b, x + x + b, a·x + b + b' reach 99 at most; a·a'·x + b
    // reaches 738, inside DigitsLong only.
    static constexpr StepForm kShortForms[] = {StepForm::XB, StepForm::AXB, StepForm::XXB,
                                               StepForm::AXBB};
    static constexpr StepForm kLongForms[] = {StepForm::XB, StepForm::AXB, StepForm::XXB,
                                              StepForm::AXBB, StepForm::AAXB};
    const StepForm form = src == DL ? kLongForms[rng.below(5)] : kShortForms[rng.below(4)];
    return step(src, form, {1, 9}, {1, 9});
}

std::vector<StepSpec> mixedSteps(const std::string& name, ReadMix mix,
                                 std::optional<WalkSource> last, DigitSet set) {
    Rng rng = Rng::stream("Steps/" + name);
    // String 0 doubles as the marker for "any string of the set"; another set string passed as
    // `last` is kept as the final source.
    const WalkSource anyString = setString(set, 0); // the string is drawn below
    std::vector<WalkSource> sources;
    sources.insert(sources.end(), static_cast<size_t>(mix.shortReads), DS);
    sources.insert(sources.end(), static_cast<size_t>(mix.longReads), DL);
    sources.insert(sources.end(), static_cast<size_t>(mix.setReads), anyString);
    if (last) {
        const WalkSource wanted = isSetString(*last) ? anyString : *last;
        const auto at = std::find(sources.begin(), sources.end(), wanted);
        if (at == sources.end()) {
            throw std::runtime_error(name + ": the last step's source is not in the mix");
        }
        // One matching read leaves the pool and returns at the end, after the shuffle, so the step
        // count stays the total of `mix`.
        sources.erase(at);
    }
    rng.shuffle(sources);
    if (last) {
        sources.push_back(*last);
    }
    std::vector<StepSpec> steps;
    for (size_t k = 0; k < sources.size(); ++k) {
        WalkSource src = sources[k];
        const bool lastAnyString = last && k + 1 == sources.size() && *last == anyString;
        // A set read draws its string; a last step named "some string" may
        // read any string of the set (the solver picks one that lands).
        if (src == anyString && !(last && k + 1 == sources.size() && !lastAnyString)) {
            src = setString(set, static_cast<int>(rng.below(10)));
        }
        steps.push_back(safeStep(src, rng));
        if (lastAnyString) {
            for (int i = 0; i < 10; ++i) {
                steps.back().anyOf.push_back(setString(set, i));
            }
        }
    }
    return steps;
}

// `rest` must count at least one DigitsLong read, because the final step takes it from there;
// otherwise mixedSteps throws.
Shape walkDigit(const std::string& name, WalkSource first, ReadMix rest, DigitSet set) {
    return chain(first, mixedSteps(name, rest, DL, set));
}

namespace {

// The last two steps of a walk read DigitsShort and DigitsLong at a·x + b, so
// that the solver can land them on any digit.
void widenLastSteps(std::vector<StepSpec>& steps) {
    // The size test keeps the unsigned subtraction from wrapping when the chain has a single step.
    for (size_t k = steps.size() >= 2 ? steps.size() - 2 : 0; k < steps.size(); ++k) {
        if (!isSetString(steps[k].src)) {
            steps[k] = step(steps[k].src, StepForm::AXB, {1, 9}, {1, 9});
        }
    }
}

} // namespace

Shape walkOf(const std::string& name, int reads, WalkSource first, WalkSource last, DigitSet set) {
    if (reads < 1) {
        throw std::logic_error(name + ": a walk reads at least once");
    }
    // With one read there is no step to draw, so `last` has no effect.
    if (reads == 1) {
        return digit(first);
    }
    const int steps = reads - 1;
    // For 80 reads there are 79 steps: 26 for each source, and the one left over makes DigitsLong
    // 27.
    ReadMix mix{steps / 3, steps / 3, steps / 3};
    // The leftover steps, and room for the last step's source.
    const int extra = steps - 3 * (steps / 3);
    for (int k = 0; k < extra; ++k) {
        (k == 0 ? mix.longReads : mix.shortReads) += 1;
    }
    auto count = [&](WalkSource src) -> int& {
        return src == DS ? mix.shortReads : src == DL ? mix.longReads : mix.setReads;
    };
    // Happens only with one or two steps. Two reads ending on a set string start as one DigitsLong
    // step, which is traded for one set read, so the total stays 1.
    if (count(last) == 0) {
        count(last) = 1;
        int& biggest = mix.longReads >= mix.shortReads ? mix.longReads : mix.shortReads;
        biggest -= 1;
    }
    std::vector<StepSpec> chainSteps = mixedSteps(name, mix, last, set);
    // Runs after the drawing is done, so replacing a step's form leaves the other steps as drawn.
    widenLastSteps(chainSteps);
    return chain(first, std::move(chainSteps));
}

Shape firstLessRest(std::vector<Shape> terms, int32_t added) {
    std::vector<Term> t;
    for (size_t i = 0; i < terms.size(); ++i) {
        t.push_back({i == 0 ? +1 : -1, std::move(terms[i])});
    }
    return combine(std::move(t), added);
}

} // namespace constgen

namespace constgen {

Shape sumOfWalks(const std::string& name, int count, int reads, korimaru::WalkSource first,
                 DigitSet set) {
    return signedWalks(name, std::vector<int>(static_cast<size_t>(count), +1), reads, first, 0,
                       set);
}

// Each term's name carries its 1-based place, so the terms draw from separate streams and
// appending a sign leaves the earlier chains unchanged.
Shape signedWalks(const std::string& name, const std::vector<int>& signs, int reads,
                  korimaru::WalkSource first, int32_t added, DigitSet set) {
    std::vector<Term> terms;
    for (size_t i = 0; i < signs.size(); ++i) {
        terms.push_back({signs[i], walkOf(name + "/" + std::to_string(i + 1), reads, first,
                                          korimaru::WalkSource::DigitsLong, set)});
    }
    return combine(std::move(terms), added);
}

std::vector<korimaru::WalkSource> setStrings(DigitSet set) {
    std::vector<korimaru::WalkSource> out;
    for (int i = 0; i < 10; ++i) {
        out.push_back(setString(set, i));
    }
    return out;
}

std::vector<int> drawnDerangement(const std::string& stream) {
    // Opened once, outside the loop: reopening the stream for each try would repeat a rejected
    // permutation forever.
    Rng rng = Rng::stream(stream);
    for (;;) {
        std::vector<int> p{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        rng.shuffle(p);
        bool fixedPoint = false;
        for (int d = 0; d < 10; ++d) {
            fixedPoint = fixedPoint || p[static_cast<size_t>(d)] == d;
        }
        if (!fixedPoint) {
            return p;
        }
    }
}

std::vector<int> drawnPermutation(const std::string& name) {
    // The prefix is added here, whereas drawnDerangement takes the full stream name.
    Rng rng = Rng::stream("Perm/" + name);
    std::vector<int> p{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    rng.shuffle(p);
    return p;
}

} // namespace constgen

/*
 * Builds op lists that read digits out of a key, evaluates them and prints them as source text.
 * Builders append to the caller's list, so a register number inside an op is an index into that
 * whole list, and ops already there keep their places. A chain grows read by read from the digits
 * the key really holds and starts over when a step has nowhere to go. A joined walk draws two
 * chains, evaluates the list to learn their last digits, and fits one more read to them.
 */
#include "UnveilChains.h"

#include "Generators.h"
#include "tables/KeyWalk.h"

#include <stdexcept>
#include <utility>

namespace constgen {

namespace {

using korimaru::WalkOp;
namespace keywalk = korimaru::keywalk;

constexpr int kAttempts = 1000;

// Positions count from 1, and callers check the range first: position 0 would wrap to a huge index
// here.
int digitAt(std::u16string_view key, int64_t position) {
    const char16_t c = key[static_cast<size_t>(position) - 1];
    require(c >= u'0' && c <= u'9', "the unveiling key holds a character that is no digit");
    return c - u'0';
}

// After a digit 0 the product a·x vanishes, so the next position is the offset alone, and one of 0
// or less lies before the key.
bool goesOn(const ChainRules& rules, int digit) {
    return !rules.avoidZero || digit != 0;
}

bool contains(const std::vector<int>& v, int x) {
    for (int y : v) {
        if (y == x) {
            return true;
        }
    }
    return false;
}

// One try at a chain; false (ops left as they were) when a step found no
// sound pair.
bool tryChain(std::vector<WalkOp>& ops, std::u16string_view key, int reads, const ChainRules& rules,
              Rng& rng, const DigitTest& lastDigit) {
    // The list may already hold other ops, so a failed try cuts back to this size instead of
    // clearing it.
    const size_t mark = ops.size();
    const auto n = static_cast<int64_t>(key.size());
    // The last read answers only to `lastDigit`; `avoidZero` does not apply to it, as no step
    // follows.
    auto acceptable = [&](int digit, bool last) {
        return last ? (!lastDigit || lastDigit(digit)) : goesOn(rules, digit);
    };
    std::vector<int64_t> firsts;
    for (int64_t p = 1; p <= n; ++p) {
        // In a chain of one read the first read is also the last, so the predicate already applies
        // here.
        if (acceptable(digitAt(key, p), reads == 1)) {
            firsts.push_back(p);
        }
    }
    if (firsts.empty()) {
        return false;
    }
    int64_t position = firsts[rng.below(firsts.size())];
    ops.push_back(keywalk::at(static_cast<int32_t>(position)));
    int x = digitAt(key, position);
    for (int s = 1; s < reads; ++s) {
        const bool last = s == reads - 1;
        const Span b = contains(rules.wideSteps, s) ? rules.wideB : rules.b;
        // Lists pairs, not positions: a position that several pairs reach is drawn more often.
        // With x = 5, the pair (2, -3) reads position 7.
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (int32_t a = rules.a.lo; a <= rules.a.hi; ++a) {
            for (int32_t off = b.lo; off <= b.hi; ++off) {
                const int64_t p = static_cast<int64_t>(a) * x + off;
                if (p >= 1 && p <= n && acceptable(digitAt(key, p), last)) {
                    pairs.push_back({a, off});
                }
            }
        }
        if (pairs.empty()) {
            ops.resize(mark);
            return false;
        }
        const auto [a, off] = pairs[rng.below(pairs.size())];
        // The argument is computed before the push, so it names the read just before: with that
        // read at index 4, the step refers to 4 and becomes op 5.
        ops.push_back(keywalk::step(static_cast<uint16_t>(ops.size() - 1), a, off));
        x = digitAt(key, static_cast<int64_t>(a) * x + off);
    }
    return true;
}

} // namespace

uint16_t appendKeyChain(std::vector<WalkOp>& ops, std::u16string_view key, int reads,
                        const ChainRules& rules, Rng& rng, const DigitTest& lastDigit) {
    require(reads >= 1, "a chain reads at least once");
    // A digit that was acceptable can still leave the next step without a pair, so the whole chain
    // is redrawn; `rng` has moved on, and the new try differs.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (tryChain(ops, key, reads, rules, rng, lastDigit)) {
            return static_cast<uint16_t>(ops.size() - 1);
        }
    }
    throw std::runtime_error("no sound key chain of " + std::to_string(reads) + " reads");
}

uint16_t appendJoinedKeyWalk(std::vector<WalkOp>& ops, std::u16string_view key, int reads1,
                             int reads2, const ChainRules& rules, Rng& rng,
                             const DigitTest& lastDigit) {
    const auto n = static_cast<int64_t>(key.size());
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const size_t mark = ops.size();
        // `lastDigit` is not passed to either chain, because it restricts the joining read only.
        const uint16_t first = appendKeyChain(ops, key, reads1, rules, rng);
        const uint16_t second = appendKeyChain(ops, key, reads2, rules, rng);
        // Evaluates the whole list, so ops that stood there before this call must be sound too.
        const std::vector<double> values = keyWalkValues(ops, key);
        const auto x1 = static_cast<int>(values[first]);
        const auto x = static_cast<int>(values[second]);
        for (int draw = 0; draw < 200; ++draw) {
            const auto a = static_cast<int32_t>(rng.range(1, 9));
            const auto b = static_cast<int32_t>(rng.range(-9, 9));
            const auto a2 = static_cast<int32_t>(rng.range(1, 9));
            const auto b2 = static_cast<int32_t>(rng.range(-9, 9));
            // With x1 = 4, x = 7 and the pairs (3, -2) and (5, 6), the position is 12 - 2 + 35 + 6
            // = 51.
            const int64_t p = static_cast<int64_t>(a) * x1 + b + static_cast<int64_t>(a2) * x + b2;
            if (p < 1 || p > n || (lastDigit && !lastDigit(digitAt(key, p)))) {
                continue;
            }
            ops.push_back(keywalk::lin(first, a, b));
            ops.push_back(keywalk::lin(second, a2, b2));
            // The two `lin` ops were just pushed, so they are the last two entries; the sum then
            // becomes the last one, which `readAt` takes its position from.
            ops.push_back(keywalk::add(static_cast<uint16_t>(ops.size() - 2),
                                       static_cast<uint16_t>(ops.size() - 1)));
            ops.push_back(keywalk::readAt(static_cast<uint16_t>(ops.size() - 1)));
            return static_cast<uint16_t>(ops.size() - 1);
        }
        // No draw fitted these two last digits, so both chains go and the next attempt ends on
        // fresh ones.
        ops.resize(mark);
    }
    throw std::runtime_error("no sound joined key walk");
}

std::vector<double> keyWalkValues(const std::vector<WalkOp>& ops, std::u16string_view key) {
    korimaru::WalkSources sources;
    sources.set(korimaru::WalkSource::Key, key);
    const korimaru::WalkTrace t = korimaru::traceWalk(ops, sources);
    require(!t.failed, "a key walk fails: " + t.message);
    for (const korimaru::WalkRead& r : t.reads) {
        require(r.position >= 1 && static_cast<size_t>(r.position) <= key.size(),
                "a key walk reads outside the key");
    }
    return t.values;
}

// Needs at least one op, and gives a digit only if the last op is a read.
int keyChainDigit(const std::vector<WalkOp>& ops, std::u16string_view key) {
    return static_cast<int>(keyWalkValues(ops, key).back());
}

std::string keyWalkOpText(const WalkOp& op) {
    const auto n = [](int64_t v) { return std::to_string(v); };
    switch (op.code) {
    case korimaru::WalkOpCode::Read:
        // Three builders share the Read code. A read without a register is the fixed start, its
        // position held in `b`, so this test comes before `x` is printed as a register.
        if (op.x == korimaru::kNoReg) {
            return "at(" + n(op.b) + ")";
        }
        if (op.form == korimaru::StepForm::Derived) {
            return "readAt(" + n(op.x) + ")";
        }
        return "step(" + n(op.x) + ", " + n(op.a) + ", " + n(op.b) + ")";
    case korimaru::WalkOpCode::Lin:
        return "lin(" + n(op.x) + ", " + n(op.a) + ", " + n(op.b) + ")";
    case korimaru::WalkOpCode::Add:
        return "add(" + n(op.x) + ", " + n(op.y) + ")";
    default:
        throw std::logic_error("keyWalkOpText: not a key-walk op");
    }
}

} // namespace constgen

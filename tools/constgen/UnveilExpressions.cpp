/*
 * Writes a number as random arithmetic by splitting it into a sum, difference or product until
 * each part can be written without a 0. `make` and `pick` call each other with a falling depth,
 * and each part carries its top operator so that the one above knows when to bracket it. The
 * finished text is evaluated and must give the value back.
 */
#include "UnveilExpressions.h"

#include "Generators.h"
#include "tables/ScriptEval.h"

#include <vector>

namespace constgen {

namespace {

struct Expr {
    std::string text;
    char top = 'n'; // the operator at its top level: '+', '-', '*', or 'n' (a number, a bracket)
};

bool loose(const Expr& e) {
    return e.top == '+' || e.top == '-';
}

Expr bracketed(const Expr& e) {
    return {"(" + e.text + ")", 'n'};
}

// A number written with the digits 1-9 only.
bool writable(int64_t v) {
    if (v < 1 || v > 99) {
        return false;
    }
    for (const char c : std::to_string(v)) {
        if (c == '0') {
            return false;
        }
    }
    return true;
}

class Maker {
public:
    explicit Maker(Rng& rng) : rng_(rng) {}

    // Every split keeps its parts at 1 or more, so this check holds throughout the recursion.
    Expr make(int64_t v, int depth) {
        require(v >= 1, "expressionFor: a value below 1");
        Expr e = pick(v, depth);
        if (e.top != 'n' && rng_.below(6) == 0) {
            e = bracketed(e); // brackets the arithmetic does not need
        }
        return e;
    }

private:
    Expr pick(int64_t v, int depth) {
        // Depth is no hard limit: 40 at depth 0 is still split, but then only into sums, whose
        // parts shrink until they are writable.
        if (writable(v) && (depth <= 0 || rng_.below(4) == 0)) {
            return {std::to_string(v), 'n'};
        }
        const int64_t choice = depth <= 0 ? 0 : static_cast<int64_t>(rng_.below(10));
        // A value without factors, such as 7, falls through to the difference below.
        if (choice >= 7) {
            std::vector<int64_t> factors;
            for (int64_t f = 2; f * f <= v; ++f) {
                if (v % f == 0) {
                    factors.push_back(f);
                }
            }
            if (!factors.empty()) {
                const int64_t f = factors[rng_.below(factors.size())];
                const bool swap = rng_.below(2) == 0;
                return times(make(swap ? v / f : f, depth - 1), make(swap ? f : v / f, depth - 1));
            }
        }
        // 1 has no sum of two parts of at least 1, so it always becomes a difference.
        if (choice >= 4 || v < 2) {
            const int64_t b = rng_.range(1, 20);
            return minus(make(v + b, depth - 1), make(b, depth - 1));
        }
        const int64_t a = rng_.range(1, v - 1);
        return {make(a, depth - 1).text + "+" + make(v - a, depth - 1).text, '+'};
    }

    // Only the right side needs brackets: 9-(4+2) is 3, but 9-4+2 is 7.
    static Expr minus(const Expr& a, const Expr& b) {
        return {a.text + "-" + (loose(b) ? bracketed(b) : b).text, '-'};
    }

    static Expr times(const Expr& a, const Expr& b) {
        return {(loose(a) ? bracketed(a) : a).text + "*" + (loose(b) ? bracketed(b) : b).text, '*'};
    }

    Rng& rng_;
};

} // namespace

std::u16string expressionFor(int64_t value, Rng& rng) {
    Maker maker(rng);
    const std::string text = maker.make(value, 4).text;
    const std::u16string expression(text.begin(), text.end());
    require(korimaru::Eval(expression) == static_cast<double>(value),
            "expressionFor: " + text + " does not evaluate to " + std::to_string(value));
    return expression;
}

} // namespace constgen

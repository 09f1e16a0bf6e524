/*
 * Evaluates an arithmetic text by recursive descent, computing values as it reads and building no
 * tree. Eval makes a Parser for the text; expression calls term, term calls factor, and factor
 * goes back to expression for a bracket or on to number for digits. They share the cursor i_,
 * which only moves forward and is left just past what was read. A text that breaks the grammar
 * leaves through fail, which reports the cursor's place.
 */
#include "tables/ScriptEval.h"

#include "runtime/Number.h"
#include "runtime/RuntimeError.h"

#include <string>

namespace korimaru {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

class Parser {
public:
    explicit Parser(TextView t) : t_(t) {}

    double parseAll() {
        const double v = expression(0);
        skipBlanks();
        // expression stops at the first character it cannot use, so without this test "2)" would
        // pass as 2.
        if (i_ < t_.size()) {
            fail("unexpected character");
        }
        return v;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        // The place is counted from 1 and may lie one past the end: "2+" fails at character 3.
        raise(ErrorKind::InvalidArgument, std::string("Eval: ") + what + " at character " +
                                              std::to_string(i_ + 1) + " of \"" + toUtf8(t_) +
                                              "\"");
    }

    void skipBlanks() {
        while (i_ < t_.size() && (t_[i_] == u' ' || t_[i_] == u'\t')) {
            ++i_;
        }
    }

    // The next character after blanks, or 0 at the end.
    char16_t peek() {
        skipBlanks();
        return i_ < t_.size() ? t_[i_] : char16_t(0);
    }

    void enter(int depth) const {
        // The outermost level is depth 0, so 200 nested levels pass and the 201st fails. Signs
        // count too, since each costs a further recursive call.
        if (depth > kMaxEvalDepth) {
            fail("brackets nested too deeply");
        }
    }

    double expression(int depth) {
        enter(depth);
        double v = term(depth);
        // Folding into v as it reads gives left-to-right order: 8-3-2 becomes 5, then 3.
        for (char16_t c = peek(); c == u'+' || c == u'-'; c = peek()) {
            ++i_;
            const double rhs = term(depth);
            v = checkFinite(c == u'+' ? v + rhs : v - rhs);
        }
        return v;
    }

    double term(int depth) {
        double v = factor(depth);
        while (peek() == u'*') {
            ++i_;
            v = checkFinite(v * factor(depth));
        }
        return v;
    }

    double factor(int depth) {
        enter(depth);
        const char16_t c = peek();
        if (c == u'+' || c == u'-') {
            ++i_;
            // Calling factor rather than term binds the sign before "*" and lets signs follow each
            // other, so --2 gives 2.
            const double v = factor(depth + 1);
            return c == u'-' ? -v : v;
        }
        if (c == u'(') {
            ++i_;
            const double v = expression(depth + 1);
            if (peek() != u')') {
                fail("missing \")\"");
            }
            ++i_;
            return v;
        }
        if (isDigit(c) || c == u'.') {
            return number();
        }
        fail(c == 0 ? "missing operand" : "unexpected character");
    }

    double number() {
        const size_t start = i_;
        size_t digits = 0;
        while (i_ < t_.size() && isDigit(t_[i_])) {
            ++i_;
            ++digits;
        }
        if (i_ < t_.size() && t_[i_] == u'.') {
            ++i_;
            while (i_ < t_.size() && isDigit(t_[i_])) {
                ++i_;
                ++digits;
            }
        }
        // factor also lets a leading point in, so a lone "." gets here with no digit counted.
        if (digits == 0) {
            fail("a number without digits");
        }
        // Digits and at most one point: the reading rule gives the correctly
        // rounded double (and raises Overflow past the double range).
        return checkFinite(readNumber(t_.substr(start, i_ - start)));
    }

    TextView t_;
    size_t i_ = 0;
};

} // namespace

double Eval(TextView expression) {
    const double v = Parser(expression).parseAll();
    return v == 0 ? 0.0 : v; // never -0
}

} // namespace korimaru

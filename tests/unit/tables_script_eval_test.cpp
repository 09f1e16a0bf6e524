// The script engine's Eval: the arithmetic of the stored key expressions, and a
// clear run-time error for every text it cannot evaluate.

#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "tables/ScriptEval.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace korimaru {
namespace {

TEST(ScriptEval, EvaluatesTheArithmeticOfTheStoredExpressions) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"7", 7},
        {u"12+3", 15},
        {u"12-3-4", 5}, // left to right
        {u"2+3*4", 14}, // "*" before "+"
        {u"(2+3)*4", 20},
        {u"2*(3-(4+5))", -12}, // nested brackets
        {u"-3*-2", 6},         // signs
        {u"--4", 4},
        {u"+5", 5},
        {u" 3 *\t( 4 + 1 ) ", 15}, // blanks and tabs between tokens
        {u"1.5*2", 3},
        {u".5+.25", 0.75},
        {u"99999999*99999999", 9999999800000001.0},
        {u"3-3", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Eval(c.text), c.value) << toUtf8(c.text);
    }
    EXPECT_FALSE(std::signbit(Eval(u"-0"))); // never -0
}

TEST(ScriptEval, RefusesWhatItCannotEvaluate) {
    const struct {
        std::u16string text;
        ErrorKind kind;
    } cases[] = {
        {u"", ErrorKind::InvalidArgument},
        {u"   ", ErrorKind::InvalidArgument},
        {u"1+", ErrorKind::InvalidArgument},
        {u"*2", ErrorKind::InvalidArgument},
        {u"(1+2", ErrorKind::InvalidArgument},
        {u"1+2)", ErrorKind::InvalidArgument},
        {u"()", ErrorKind::InvalidArgument},
        {u"2 3", ErrorKind::InvalidArgument},
        {u"1.2.3", ErrorKind::InvalidArgument},
        {u".", ErrorKind::InvalidArgument},
        {u"6/3", ErrorKind::InvalidArgument},  // not an operator of ours
        {u"1E3", ErrorKind::InvalidArgument},  // no exponents
        {u"１+2", ErrorKind::InvalidArgument}, // full-width digits are not digits
        {u"ｱ+1", ErrorKind::InvalidArgument},  // a marker left in
        {std::u16string(kMaxEvalDepth + 1, u'(') + u"1" + std::u16string(kMaxEvalDepth + 1, u')'),
         ErrorKind::InvalidArgument},
        {std::u16string(kMaxEvalDepth + 1, u'-') + u"1", ErrorKind::InvalidArgument},
        {std::u16string(200, u'9') + u"*" + std::u16string(200, u'9'), ErrorKind::FloatingPoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toUtf8(c.text.substr(0, 40)));
        try {
            Eval(c.text);
            ADD_FAILURE() << "evaluated";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
        }
    }
}

TEST(ScriptEval, BracketsJustWithinTheDepthLimitEvaluate) {
    const std::u16string deep =
        std::u16string(kMaxEvalDepth - 1, u'(') + u"4" + std::u16string(kMaxEvalDepth - 1, u')');
    EXPECT_EQ(Eval(deep), 4);
}

} // namespace
} // namespace korimaru

/*
 * Pins down how digit walks are built, checked, run, traced and cached: small programs in which
 * the digit read from one text decides where the next read falls. A case fills a WalkBuilder
 * through a function, and its operations run over the short hand-made sources of Fixture, so
 * expected values can be worked out by hand. Two helpers put the same operations through
 * evaluateWalk and traceWalk and hold both to one value or one error kind. The WalkEvaluator tests
 * give operations an id in a WalkDef and count evaluations where a remembered answer must be told
 * from a fresh one.
 */
#include "runtime/DigitWalk.h"
#include "runtime/WalkBuilder.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using Reg = WalkBuilder::Reg;
using WS = WalkSource;

// Hand-made sources. Positions are 1-based:
//   DigitsShort   3 1 4 1 5 9 2 6 5 3            (10 digits)
//   DigitsLong    2 7 1 8 2 8 1 8 2 8 4 5 9 0 4 5  (16 digits)
//   DigitsLongAlt 9 8 7 6 5 4 3 2 1 0 9 8 7 6 5 4  (16 digits)
//   SetA[0]       0 1 2 3 4 5 6 7 8 9
//   SetA[1]       0 0 4 2 7
//   SetB[0]       5 0 5 0 5 0 5 0 5 0 5 0 5 0 5
//   Ladder[0..2]  7 / 42 / 103
//   Key           a 1 b 2 " "
struct Fixture {
    // The texts are members and not locals of the constructor, so they live as long as the entries
    // of fixed that are set from them. setA1 starts with zeros to show when a leading zero counts
    // as text and when it drops out of a number.
    Text setA0 = u"0123456789", setA1 = u"00427", setB0 = u"505050505050505";
    Text ladder0 = u"7", ladder1 = u"42", ladder2 = u"103";
    Text key = u"a1b2 ";
    std::unique_ptr<StartupTables> tables = std::make_unique<StartupTables>();
    WalkFixedTexts fixed;

    Fixture() {
        tables->DigitsShort = u"3141592653";
        tables->DigitsLong = u"2718281828459045";
        tables->DigitsLongAlt = u"9876543210987654";
        tables->Generation = 1;
        fixed.SetA[0] = setA0;
        fixed.SetA[1] = setA1;
        fixed.SetB[0] = setB0;
        fixed.Ladder[0] = ladder0;
        fixed.Ladder[1] = ladder1;
        fixed.Ladder[2] = ladder2;
    }
    // The argument decides which digits the name DigitsLong stands for in a walk: the ordinary
    // ones or, with Alt, those of DigitsLongAlt. A new object is built on each call, so a change
    // made to the tables shows in the next one.
    WalkSources sources(LongDigits d = LongDigits::Ordinary) const {
        return WalkSources::of(*tables, fixed, d).set(WS::Key, key);
    }
};

struct ValueCase {
    const char* name;
    std::function<void(WalkBuilder&)> build; // the last op is the result
    // A double holds whole numbers exactly up to 2^53, about 9.007 · 10^15, so even the 16-digit
    // result 2718281828459045 can be compared without a tolerance.
    double expected;
};

// Each case gets a builder of its own, so no operations carry over from the one before. checkWalk
// is asked too, so that a wrong value can be told from a badly formed program.
void expectValues(const std::vector<ValueCase>& cases) {
    const Fixture f;
    for (const ValueCase& c : cases) {
        WalkBuilder w;
        c.build(w);
        EXPECT_EQ(checkWalk(w.ops()), "") << c.name;
        EXPECT_EQ(evaluateWalk(w.ops(), f.sources()), c.expected) << c.name;
        const WalkTrace t = traceWalk(w.ops(), f.sources());
        EXPECT_FALSE(t.failed) << c.name << ": " << t.message;
        EXPECT_EQ(t.value, c.expected) << c.name;
    }
}

struct ErrorCase {
    const char* name;
    std::function<void(WalkBuilder&)> build;
    ErrorKind expected;
};

// Evaluation must throw a RuntimeError of the expected kind, while the trace of the same
// operations must come back normally with that kind recorded. An exception of another type is not
// caught here and fails the test as well.
void expectErrors(const std::vector<ErrorCase>& cases) {
    const Fixture f;
    for (const ErrorCase& c : cases) {
        WalkBuilder w;
        c.build(w);
        try {
            evaluateWalk(w.ops(), f.sources());
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), c.expected) << c.name << ": " << e.what();
        }
        const WalkTrace t = traceWalk(w.ops(), f.sources());
        EXPECT_TRUE(t.failed) << c.name;
        EXPECT_EQ(t.error, c.expected) << c.name;
    }
}

// A step reads position a·x + b, counted from 1, where x is the value in the given register. The
// longer forms reach the builder already reduced to one a and one b, and the form argument records
// how the expression was written.
TEST(DigitWalk, StepForms) {
    expectValues({
        {"fixed first read", [](WalkBuilder& w) { w.read(WS::DigitsShort, 3); }, 4},
        {"x: Short[3]=4 -> Long[4]",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 3), 1, 0); }, 8},
        {"a.x: Short[5]=5 -> Long[15]",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 5), 3, 0); }, 4},
        {"a.x+b: Short[5]=5 -> Long[2*5-1=9]",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 5), 2, -1); }, 2},
        {"x+b, b negative: Short[6]=9 -> Long[9-8=1]",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 6), 1, -8); }, 2},
        {"x+x+b: Short[3]=4 -> Long[4+4+4=12]",
         [](WalkBuilder& w) {
             w.step(WS::DigitsLong, w.read(WS::DigitsShort, 3), 2, 4, StepForm::XXB);
         },
         5},
        {"a.a'.x+b: Short[2]=1 -> Long[2*3*1+7=13]",
         [](WalkBuilder& w) {
             w.step(WS::DigitsLong, w.read(WS::DigitsShort, 2), 2 * 3, 7, StepForm::AAXB);
         },
         9},
        {"a.x+b+b': Short[2]=1 -> Long[3*1+4+2=9]",
         [](WalkBuilder& w) {
             w.step(WS::DigitsLong, w.read(WS::DigitsShort, 2), 3, 4 + 2, StepForm::AXBB);
         },
         2},
        // Short[1]=3 -> SetA0[2*3+1=7]='6' -> Long[6-1=5]=2 -> Short[3*2=6]=9
        {"chain over three sources",
         [](WalkBuilder& w) {
             // chain reads the first source at a fixed position and then takes one step for each
             // listed source, a and b, from the digit just read.
             w.chain(WS::DigitsShort, 1,
                     {{digitSetA(0), 2, 1}, {WS::DigitsLong, 1, -1}, {WS::DigitsShort, 3, 0}});
         },
         9},
        // Short[2]=1 -> restart at fixed Long[11]=4 -> SetB0[4+1=5]=5
        {"restart at a fixed position",
         [](WalkBuilder& w) {
             w.read(WS::DigitsShort, 2);
             w.step(digitSetB(0), w.read(WS::DigitsLong, 11), 1, 1);
         },
         5},
        // A later step may name a held-back value, not the one just read:
        // Short[5]=5, Short[2]=1, then Long[5+3=8] from the first.
        {"step from a held-back digit",
         [](WalkBuilder& w) {
             const Reg held = w.read(WS::DigitsShort, 5);
             w.read(WS::DigitsShort, 2);
             w.step(WS::DigitsLong, held, 1, 3);
         },
         8},
    });
}

// The leniency covers the upper end only; a position below 1 is an error in the next test.
// 2,000,000,000 still fits in 32 bits, so it counts as past the end and not as an overflow.
// Fixture does not set digitSetA(5), so position 1 is already past its end.
TEST(DigitWalk, ReadsPastTheEndAndNonDigitsGiveZero) {
    expectValues({
        {"Short[11] is past the end", [](WalkBuilder& w) { w.read(WS::DigitsShort, 11); }, 0},
        {"a walk goes on from 0: Short[11]=0 -> Long[0+3]",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 11), 1, 3); }, 1},
        {"far past the end", [](WalkBuilder& w) { w.read(WS::DigitsLong, 2'000'000'000); }, 0},
        {"a letter reads 0", [](WalkBuilder& w) { w.read(WS::Key, 1); }, 0},
        {"a blank reads 0", [](WalkBuilder& w) { w.read(WS::Key, 5); }, 0},
        {"a digit of the key", [](WalkBuilder& w) { w.read(WS::Key, 4); }, 2},
        {"an empty source", [](WalkBuilder& w) { w.read(digitSetA(5), 1); }, 0},
    });
}

// Three kinds are told apart: InvalidArgument for a position or length below its lowest value,
// Overflow for a number that does not fit its width, and TypeMismatch when a strict operation
// finds no digit where the lenient one would give 0.
TEST(DigitWalk, Errors) {
    expectErrors({
        {"fixed position 0", [](WalkBuilder& w) { w.read(WS::DigitsShort, 0); },
         ErrorKind::InvalidArgument},
        {"x after a 0 digit: Long[14]=0",
         [](WalkBuilder& w) { w.step(WS::DigitsShort, w.read(WS::DigitsLong, 14), 1, 0); },
         ErrorKind::InvalidArgument},
        {"a.x+b below 1: Short[2]=1 -> 2-5",
         [](WalkBuilder& w) { w.step(WS::DigitsLong, w.read(WS::DigitsShort, 2), 2, -5); },
         ErrorKind::InvalidArgument},
        {"position beyond 32 bits",
         [](WalkBuilder& w) {
             // 9 · 1,000,000,000 is beyond 2,147,483,647, so this fails as a number before it can
             // count as a read past the end.
             w.step(WS::DigitsLong, w.read(WS::DigitsShort, 6), 1'000'000'000, 0);
         },
         ErrorKind::Overflow},
        {"strict read past the end", [](WalkBuilder& w) { w.read(WS::DigitsShort, 11, true); },
         ErrorKind::TypeMismatch},
        {"strict read of a letter", [](WalkBuilder& w) { w.read(WS::Key, 1, true); },
         ErrorKind::TypeMismatch},
        {"strict empty run",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 2, w.constant(0), true); },
         ErrorKind::TypeMismatch},
        {"run start 0", [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 0, w.constant(2)); },
         ErrorKind::InvalidArgument},
        {"negative run length",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 1, w.constant(-1)); },
         ErrorKind::InvalidArgument},
        {"negative right run", [](WalkBuilder& w) { w.runRight(WS::DigitsLong, w.constant(-1)); },
         ErrorKind::InvalidArgument},
        {"strict join of nothing read",
         [](WalkBuilder& w) { w.join({w.read(WS::DigitsShort, 99)}, true); },
         ErrorKind::TypeMismatch},
        {"byte conversion of 256", [](WalkBuilder& w) { w.round(w.constant(256), 8); },
         ErrorKind::Overflow},
        {"16-bit conversion of -32769", [](WalkBuilder& w) { w.round(w.constant(-32769), 16); },
         ErrorKind::Overflow},
        {"32-bit conversion of a 10-digit run",
         [](WalkBuilder& w) { w.round(w.run(WS::DigitsLong, kNoReg, 0, 1, w.constant(10)), 32); },
         ErrorKind::Overflow},
    });
    // The strict read inside its source reads as usual.
    const Fixture f;
    WalkBuilder w;
    w.read(WS::DigitsShort, 10, true);
    EXPECT_EQ(evaluateWalk(w.ops(), f.sources()), 3);
}

// A run turns consecutive digits into one number. It starts at a·x + b, or at b alone with kNoReg,
// and takes its length from a register, so both may come from earlier reads. The end of the source
// or a character that is no digit cuts it short: from position 14 only 0 4 5 are left, giving 45,
// and 1b2 in the key gives 1.
TEST(DigitWalk, Runs) {
    expectValues({
        {"run of 3 from 2",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 2, w.constant(3)); }, 718},
        {"cut short at the end, leading zero dropped",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 14, w.constant(5)); }, 45},
        {"start past the end",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 17, w.constant(3)); }, 0},
        {"length 0", [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 3, w.constant(0)); }, 0},
        {"nine digits", [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 1, w.constant(9)); },
         271828182},
        {"length from a walk: Short[3]=4 -> Long 1..4",
         [](WalkBuilder& w) { w.run(WS::DigitsLong, kNoReg, 0, 1, w.read(WS::DigitsShort, 3)); },
         2718},
        {"start = walk value + offset: Short[2]=1, +9 -> Long 10..12",
         [](WalkBuilder& w) {
             const Reg seed = w.read(WS::DigitsShort, 2);
             w.run(WS::DigitsLong, seed, 1, 9, w.constant(3));
         },
         845},
        {"length is itself a walk number: Short 9..10 = 53 -> all of Long",
         [](WalkBuilder& w) {
             const Reg len = w.run(WS::DigitsShort, kNoReg, 0, 9, w.constant(2));
             // The length 53 is far more than the 16 digits there are, so the run is cut to the
             // whole text.
             w.run(WS::DigitsLong, kNoReg, 0, 1, len);
         },
         2718281828459045.0},
        {"leading zeros of a set string",
         [](WalkBuilder& w) { w.run(digitSetA(1), kNoReg, 0, 1, w.constant(4)); }, 42},
        {"right run", [](WalkBuilder& w) { w.runRight(WS::DigitsLong, w.constant(3)); }, 45},
        {"right run longer than the source",
         [](WalkBuilder& w) { w.runRight(digitLadder(2), w.constant(9)); }, 103},
        {"right run of 0", [](WalkBuilder& w) { w.runRight(WS::DigitsLong, w.constant(0)); }, 0},
        {"a ladder member read whole", [](WalkBuilder& w) { w.whole(digitLadder(1)); }, 42},
        {"the length of a ladder member", [](WalkBuilder& w) { w.length(digitLadder(2)); }, 3},
        {"a run over the key stops at a letter",
         [](WalkBuilder& w) { w.run(WS::Key, kNoReg, 0, 2, w.constant(3)); }, 1},
        // A run value steers the next step: Long 1..2 = 27 -> Short[27-20=7]
        {"a step from a run value",
         [](WalkBuilder& w) {
             w.step(WS::DigitsShort, w.run(WS::DigitsLong, kNoReg, 0, 1, w.constant(2)), 1, -20);
         },
         2},
    });
}

// lin gives a·x + b and abs the size of that, sub and mul take two registers, and a third argument
// of mul is added to the product. The join cases turn on what a register carries besides its
// number: a read or run keeps the characters it found, while an arithmetic result has only its
// decimal text.
TEST(DigitWalk, ResultForms) {
    // d(S,p) = Short[p], d(L,p) = Long[p].
    expectValues({
        {"|digit - c|: |9 - 7|", [](WalkBuilder& w) { w.abs(w.read(WS::DigitsShort, 6), 1, -7); },
         2},
        {"|d - d'|: |1 - 9|",
         [](WalkBuilder& w) {
             w.abs(w.sub(w.read(WS::DigitsShort, 2), w.read(WS::DigitsShort, 6)));
         },
         8},
        {"digit - c: 4 - 6", [](WalkBuilder& w) { w.lin(w.read(WS::DigitsShort, 3), 1, -6); }, -2},
        {"c - digit: 5 - 4", [](WalkBuilder& w) { w.lin(w.read(WS::DigitsShort, 3), -1, 5); }, 1},
        {"8.d - 4", [](WalkBuilder& w) { w.lin(w.read(WS::DigitsShort, 3), 8, -4); }, 28},
        {"sum of three walks: 4 + 9 + 8",
         [](WalkBuilder& w) {
             const Reg a = w.read(WS::DigitsShort, 3);
             const Reg b = w.read(WS::DigitsShort, 6);
             const Reg c = w.step(WS::DigitsLong, w.read(WS::DigitsShort, 3), 1, 0);
             w.sum({a, b, c});
         },
         21},
        {"(first - second) + third + fourth - fifth + sixth",
         [](WalkBuilder& w) {
             const Reg r1 = w.read(WS::DigitsShort, 6); // 9
             const Reg r2 = w.read(WS::DigitsShort, 3); // 4
             const Reg r3 = w.read(WS::DigitsLong, 2);  // 7
             const Reg r4 = w.read(WS::DigitsLong, 3);  // 1
             const Reg r5 = w.read(WS::DigitsLong, 4);  // 8
             const Reg r6 = w.read(digitSetA(0), 10);   // 9
             w.combine({{+1, r1}, {-1, r2}, {+1, r3}, {+1, r4}, {-1, r5}, {+1, r6}});
         },
         14},
        {"digit - (sum of four): 9 - (3+1+4+1)",
         [](WalkBuilder& w) {
             const Reg d = w.read(WS::DigitsShort, 6);
             const Reg s = w.sum({w.read(WS::DigitsShort, 1), w.read(WS::DigitsShort, 2),
                                  w.read(WS::DigitsShort, 3), w.read(WS::DigitsShort, 4)});
             w.sub(d, s);
         },
         0},
        {"product of two digits: 9 * 8",
         [](WalkBuilder& w) { w.mul(w.read(WS::DigitsShort, 6), w.read(WS::DigitsLong, 4)); }, 72},
        {"d1.d2.(e1+..+e5) + c: 2*3*(3+1+4+1+5) + 1",
         [](WalkBuilder& w) {
             const Reg p = w.mul(w.read(WS::DigitsShort, 7), w.read(WS::DigitsShort, 10));
             const Reg s = w.sum({w.read(WS::DigitsShort, 1), w.read(WS::DigitsShort, 2),
                                  w.read(WS::DigitsShort, 3), w.read(WS::DigitsShort, 4),
                                  w.read(WS::DigitsShort, 5)});
             // The sum is 14 and the product of the first two digits 6, so the result is 6·14 + 1
             // = 85, with the 1 added last.
             w.mul(p, s, 1);
         },
         85},
        {"a run read as the result",
         [](WalkBuilder& w) {
             w.run(WS::DigitsLong, w.read(WS::DigitsShort, 2), 1, 1, w.read(WS::DigitsShort, 3));
         },
         7182},
        {"five digits joined (KeyAddend): 3 1 4 1 5",
         [](WalkBuilder& w) {
             std::vector<Reg> d;
             for (int p = 1; p <= 5; ++p) {
                 // Multiplying by 1 and adding 0 keeps the value but drops the characters read, so
                 // the decimal text of the number is joined. For a digit that was found both are
                 // the same; the difference shows below with a read past the end.
                 d.push_back(w.lin(w.read(WS::DigitsShort, p), 1, 0));
             }
             w.join({d[0], d[1], d[2], d[3], d[4]});
         },
         31415},
        {"decimal texts joined: 12, 5, 3",
         [](WalkBuilder& w) {
             const Reg a = w.lin(w.read(WS::DigitsShort, 3), 3, 0); // 12
             const Reg b = w.read(WS::DigitsShort, 5);              // 5
             const Reg c = w.read(WS::DigitsShort, 10);             // 3
             w.join({a, b, c});
         },
         1253},
        {"runs joined as read: 045 & 27",
         [](WalkBuilder& w) {
             const Reg r1 = w.run(WS::DigitsLong, kNoReg, 0, 14, w.constant(3));
             const Reg r2 = w.run(WS::DigitsLong, kNoReg, 0, 1, w.constant(2));
             w.join({r1, r2});
         },
         4527},
        {"a read past the end joins as nothing: 4 & '' & 1",
         [](WalkBuilder& w) {
             w.join({w.read(WS::DigitsShort, 3), w.read(WS::DigitsShort, 50),
                     w.read(WS::DigitsShort, 2)});
         },
         41},
        {"its value joins as 0: 4 & 0 & 1",
         [](WalkBuilder& w) {
             // Going through lin makes the read past the end the number 0, whose text is one
             // character, so the join is 401 where the raw read above gave 41.
             w.join({w.read(WS::DigitsShort, 3), w.lin(w.read(WS::DigitsShort, 50), 1, 0),
                     w.read(WS::DigitsShort, 2)});
         },
         401},
        {"a negative number joined in front: -3 & 5",
         [](WalkBuilder& w) {
             w.join({w.lin(w.read(WS::DigitsShort, 10), -1, 0), w.read(WS::DigitsShort, 5)});
         },
         -35},
        {"a minus sign inside ends the number: 5 & -3",
         [](WalkBuilder& w) {
             // The joined text is 5-3. Read back as a number it stops at the sign, so the value is
             // 5 and not 2.
             w.join({w.read(WS::DigitsShort, 5), w.lin(w.read(WS::DigitsShort, 10), -1, 0)});
         },
         5},
        {"passed through text and back",
         [](WalkBuilder& w) { w.join({w.lin(w.read(WS::DigitsShort, 3), 1, -6)}); }, -2},
        {"a join inside a join keeps its text: (5 & -3) & 2",
         [](WalkBuilder& w) {
             const Reg inner =
                 w.join({w.read(WS::DigitsShort, 5), w.lin(w.read(WS::DigitsShort, 10), -1, 0)});
             w.join({inner, w.read(WS::DigitsShort, 7)});
         },
         5},
        {"its value, copied, joins as decimal text: 5 & 2",
         [](WalkBuilder& w) {
             const Reg inner =
                 w.join({w.read(WS::DigitsShort, 5), w.lin(w.read(WS::DigitsShort, 10), -1, 0)});
             // lin keeps only the value 5 of the inner join, so the text after the sign is gone
             // and 5 with 2 makes 52. The case above joins the inner text itself, giving 5-32,
             // which still reads as 5.
             w.join({w.lin(inner, 1, 0), w.read(WS::DigitsShort, 7)});
         },
         52},
        {"reversed product: 9*8 = 72 -> 27",
         [](WalkBuilder& w) {
             w.reverse(w.mul(w.read(WS::DigitsShort, 6), w.read(WS::DigitsLong, 4)));
         },
         27},
        {"reversed 10 -> 1", [](WalkBuilder& w) { w.reverse(w.constant(10)); }, 1},
        {"byte conversion", [](WalkBuilder& w) { w.round(w.constant(255), 8); }, 255},
        {"the result need not be the last op written",
         [](WalkBuilder& w) {
             const Reg keep = w.read(WS::DigitsShort, 6);
             w.read(WS::DigitsShort, 3);
             // Without this call the last operation, the read of 4, would be the result.
             w.result(keep);
         },
         9},
    });
}

// Here the position itself is computed from several values before the read, and readAt takes it
// from a register as it stands. A step can still scale such a value, marked Derived because its x
// is not a digit just read; stepsOf in constants_unveil_test.cpp leaves those reads out.
TEST(DigitWalk, CompositePositions) {
    expectValues({
        // Joining read: a.x + b + a'.x' + b' of two walks' last digits:
        // (2*4 + 1) + (1*1 - 2) = 8 -> Long[8]
        {"joining read",
         [](WalkBuilder& w) {
             const Reg x = w.read(WS::DigitsShort, 3);
             const Reg x2 = w.read(WS::DigitsShort, 2);
             const Reg p = w.add(w.lin(x, 2, 1), w.lin(x2, 1, -2));
             w.readAt(WS::DigitsLong, p);
         },
         8},
        {"product of two chains' digits: 2*6 = 12 -> Long[12]",
         [](WalkBuilder& w) {
             w.readAt(WS::DigitsLong,
                      w.mul(w.read(WS::DigitsShort, 7), w.read(WS::DigitsShort, 8)));
         },
         5},
        {"two digits read as a two-digit number: 1 & 3 = 13 -> Long[13]",
         [](WalkBuilder& w) {
             w.readAt(WS::DigitsLong,
                      w.join({w.read(WS::DigitsShort, 2), w.read(WS::DigitsShort, 10)}));
         },
         9},
        {"a composite value times a multiplier: (1+1)*3 + 1 = 7 -> Long[7]",
         [](WalkBuilder& w) {
             const Reg s = w.add(w.read(WS::DigitsShort, 2), w.read(WS::DigitsShort, 4));
             w.step(WS::DigitsLong, s, 3, 1, StepForm::Derived);
         },
         1},
    });
}

// evaluateWalkText returns the characters of the result and not its number, which matters once
// signs stand inside: 70-19-154 read as a number would end at the first sign and give 70.
TEST(DigitWalk, TextResults) {
    const Fixture f;
    struct Case {
        const char* name;
        std::function<void(WalkBuilder&)> build;
        Text expected;
    };
    const std::vector<Case> cases = {
        // A pattern of five numbers: d - (d + d), the third d - d*d.
        {"pattern pieces joined",
         [](WalkBuilder& w) {
             // Gives a - (b + c), or a - b·c when product is set. The positions are into
             // DigitsShort, so p3 is 1 - 4·5 = -19, and its sign becomes part of the joined text.
             auto piece = [&](int p1, int p2, int p3, bool product) {
                 const Reg a = w.read(WS::DigitsShort, p1);
                 const Reg b = w.read(WS::DigitsShort, p2);
                 const Reg c = w.read(WS::DigitsShort, p3);
                 return w.sub(a, product ? w.mul(b, c) : w.add(b, c));
             };
             const Reg p1 = piece(6, 2, 4, false); // 9 - 2 = 7
             const Reg p2 = piece(3, 1, 2, false); // 4 - 4 = 0
             const Reg p3 = piece(2, 3, 5, true);  // 1 - 20 = -19
             const Reg p4 = piece(1, 6, 6, false); // 3 - 18 = -15
             const Reg p5 = piece(6, 1, 7, false); // 9 - 5 = 4
             w.join({p1, p2, p3, p4, p5});
         },
         u"70-19-154"},
        {"the character a chain ends on", [](WalkBuilder& w) { w.read(WS::DigitsShort, 8); }, u"6"},
        {"nothing past the end", [](WalkBuilder& w) { w.read(WS::DigitsShort, 80); }, u""},
        {"the decimal text of a value",
         [](WalkBuilder& w) { w.lin(w.read(WS::DigitsShort, 80), 1, 0); }, u"0"},
        {"a run as it stands",
         [](WalkBuilder& w) { w.run(digitSetA(1), kNoReg, 0, 1, w.constant(3)); }, u"004"},
    };
    for (const Case& c : cases) {
        WalkBuilder w;
        c.build(w);
        EXPECT_EQ(evaluateWalkText(w.ops(), f.sources()), c.expected) << c.name;
    }
}

TEST(DigitWalk, TraceReportsEveryRead) {
    const Fixture f;
    WalkBuilder w;
    // Short[1]=3 -> SetA0[7]=6 -> Long[5]=2 -> run Long from 2*2=4, 3 long = 828
    const Reg d = w.chain(WS::DigitsShort, 1, {{digitSetA(0), 2, 1}, {WS::DigitsLong, 1, -1}});
    w.run(WS::DigitsLong, d, 2, 0, w.constant(3));
    const WalkTrace t = traceWalk(w.ops(), f.sources());
    ASSERT_FALSE(t.failed);
    EXPECT_EQ(t.value, 828);
    // The run counts as one read, with its start as the position and the whole number 828 as the
    // value, though it takes in three digits.
    ASSERT_EQ(t.reads.size(), 4u);
    const int32_t positions[] = {1, 7, 5, 4};
    const double values[] = {3, 6, 2, 828};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.reads[i].position, positions[i]) << i;
        EXPECT_EQ(t.reads[i].value, values[i]) << i;
    }
    EXPECT_EQ(t.reads[1].src, digitSetA(0));
    EXPECT_EQ(t.reads[3].length, 3);
    EXPECT_EQ(t.values.size(), w.ops().size());

    // A failing walk: the reads up to the failing one, which is last.
    WalkBuilder bad;
    // Short[11]=0 (past the end) -> Long[0+4]=8 -> Short[8-8=0]: fails.
    bad.chain(WS::DigitsShort, 11, {{WS::DigitsLong, 1, 4}, {WS::DigitsShort, 1, -8}});
    const WalkTrace u = traceWalk(bad.ops(), f.sources());
    ASSERT_TRUE(u.failed);
    EXPECT_EQ(u.error, ErrorKind::InvalidArgument);
    // Operations are counted from 0, so the third one failed. Its position of 0 is still reported
    // as the last read, but it leaves no value, and values therefore ends at two.
    EXPECT_EQ(u.failedOp, 2);
    ASSERT_EQ(u.reads.size(), 3u);
    // The first read was past the end, which is marked but is not what failed: it gave 0 and the
    // walk went on to position 0 + 4.
    EXPECT_TRUE(u.reads[0].pastEnd);
    EXPECT_EQ(u.reads[1].position, 4);
    EXPECT_EQ(u.reads[2].position, 0);
    EXPECT_EQ(u.values.size(), 2u);
}

// checkWalk looks at a program without running it and returns an empty text when it is well formed
// and a complaint otherwise. The broken programs are written out as plain arrays, with the operand
// register in the fifth field and a and b in the last two.
TEST(DigitWalk, CheckWalkFindsMalformedPrograms) {
    WalkBuilder good;
    good.join({good.chain(WS::DigitsShort, 1, {{WS::DigitsLong, 2, 1}}), good.constant(3)});
    EXPECT_EQ(checkWalk(good.ops()), "");

    // A read without an operand register has to have the form Fixed, and this one claims AX.
    const WalkOp fixedWithForm[] = {
        {WalkOpCode::Read, WS::DigitsShort, StepForm::AX, 0, kNoReg, kNoReg, 0, 1}};
    EXPECT_NE(checkWalk(fixedWithForm), "");
    // The form X promises the position x alone, that is a = 1 and b = 0, but a is 2 here.
    const WalkOp formMismatch[] = {
        {WalkOpCode::Read, WS::DigitsShort, StepForm::Fixed, 0, kNoReg, kNoReg, 0, 1},
        {WalkOpCode::Read, WS::DigitsShort, StepForm::X, 0, 0, kNoReg, 2, 0}};
    EXPECT_NE(checkWalk(formMismatch), "");
    // An operand must come from an earlier operation. This one is operation 0 and names register
    // 0, its own result.
    const WalkOp forwardOperand[] = {
        {WalkOpCode::Lin, WS::DigitsShort, StepForm::Fixed, 0, 0, kNoReg, 1, 0}};
    EXPECT_NE(checkWalk(forwardOperand), "");
    EXPECT_THROW(evaluateWalk(forwardOperand, WalkSources()), std::logic_error);
    // Round takes its width in bits from a. The tests above use 8, 16 and 32, and 12 is refused.
    const WalkOp badRound[] = {
        {WalkOpCode::Const, WS::DigitsShort, StepForm::Fixed, 0, kNoReg, kNoReg, 0, 1},
        {WalkOpCode::Round, WS::DigitsShort, StepForm::Fixed, 0, 0, kNoReg, 12, 0}};
    EXPECT_NE(checkWalk(badRound), "");
    EXPECT_NE(checkWalk({}), "");
}

// ---- Memo, laziness, Alt stand-in ----

// Short[2]=1 -> Long[3*1+1=4]: 8 ordinary, 6 in the stretch (Alt[4]).
std::vector<WalkOp> shortThenLong() {
    WalkBuilder w;
    w.step(WS::DigitsLong, w.read(WS::DigitsShort, 2), 3, 1);
    return w.take();
}

// evaluations() goes up only when a walk is really run, so an unchanged count proves that the
// answer came from the memo. It also shows that int32 shares the memo of value.
TEST(WalkEvaluator, MemoisesPerTablesGeneration) {
    Fixture f;
    WalkBuilder w;
    // Short[2]=1 -> Long[3*1+1=4]
    w.step(WS::DigitsLong, w.read(WS::DigitsShort, 2), 3, 1);
    const std::vector<WalkOp> ops = w.take();
    const WalkDef def{0, ops, "test"};

    WalkEvaluator e(f.fixed);
    EXPECT_EQ(e.value(*f.tables, def), 8);
    EXPECT_EQ(e.value(*f.tables, def), 8);
    EXPECT_EQ(e.int32(*f.tables, def), 8);
    EXPECT_EQ(e.evaluations(), 1u);

    // A rebuild (new digits, new generation) is seen.
    f.tables->DigitsShort = u"3241592653"; // Short[2]=2 -> Long[7]=1
    f.tables->Generation = 2;
    EXPECT_EQ(e.value(*f.tables, def), 1);
    EXPECT_EQ(e.evaluations(), 2u);
    EXPECT_EQ(e.value(*f.tables, def), 1);
    EXPECT_EQ(e.evaluations(), 2u);

    // Another tables object is another memo.
    Fixture g;
    // g holds the same digits that f had at first, with the same generation 1, and still the walk
    // is run again: the earlier answer 8 is not reused.
    EXPECT_EQ(e.value(*g.tables, def), 8);
    EXPECT_EQ(e.evaluations(), 3u);

    // clear() drops the answers but not the counter, which goes on from 3 to 4.
    e.clear();
    EXPECT_EQ(e.value(*g.tables, def), 8);
    EXPECT_EQ(e.evaluations(), 4u);
}

TEST(WalkEvaluator, ACopyServesItsMemoOnlyForTheSameDigitStrings) {
    // A copied session copies its tables and its evaluator together: the
    // copy's memo serves the copy's own tables, and never tables whose digit
    // strings differ from those its values were read from.
    const Fixture f;
    const std::vector<WalkOp> ops = shortThenLong();
    const WalkDef def{0, ops, "test"};
    WalkEvaluator e(f.fixed);
    EXPECT_EQ(e.value(*f.tables, def), 8);
    EXPECT_EQ(e.value(*f.tables, def, LongDigits::Alt), 6);

    auto copied = std::make_unique<StartupTables>(*f.tables);
    WalkEvaluator c = e;
    EXPECT_EQ(c.value(*copied, def), 8);
    EXPECT_EQ(c.value(*copied, def, LongDigits::Alt), 6);
    ++copied->Generation; // a rebuild that gives the same strings
    EXPECT_EQ(c.value(*copied, def), 8);
    // Copying takes the counter along, so 2 here means that none of the three calls on c ran the
    // walk. Raising the generation did not matter, because the strings were still the same.
    EXPECT_EQ(c.evaluations(), 2u) << "the copy's memo was not used";

    // The pointer to member lets one loop alter a single string of the three. The expected numbers
    // are the ordinary and the alternate answer after that change: with the new DigitsLong,
    // position 4 holds 9, while the alternate digits still give 6.
    struct Change {
        const char* name;
        Text StartupTables::*field;
        Text digits;
        double ordinary;
        double alt;
    };
    for (const Change& change : {
             // Short[2]=2 -> Long[7]=1, Alt[7]=3.
             Change{"DigitsShort", &StartupTables::DigitsShort, u"3241592653", 1, 3},
             Change{"DigitsLong", &StartupTables::DigitsLong, u"2719281828459045", 9, 6},
             Change{"DigitsLongAlt", &StartupTables::DigitsLongAlt, u"9871543210987654", 8, 1},
         }) {
        SCOPED_TRACE(change.name);
        // Same generation, other strings: the copied memo must not answer.
        StartupTables other = *f.tables;
        other.*change.field = change.digits;
        WalkEvaluator d = e;
        EXPECT_EQ(d.value(other, def), change.ordinary);
        EXPECT_EQ(d.value(other, def, LongDigits::Alt), change.alt);
        // The counter started at 2 with the copy, so both answers were worked out afresh. That
        // holds even for an answer the change does not touch, such as the alternate 6 after a
        // change to DigitsLong: one differing string makes the whole memo unusable.
        EXPECT_EQ(d.evaluations(), 4u);
    }

    // A copy takes over no tables address: whatever tables stand at the
    // address its original last read (here the same object rewritten under
    // the same generation) are compared afresh.
    f.tables->DigitsShort = u"3241592653";
    WalkEvaluator fresh = e;
    EXPECT_EQ(fresh.value(*f.tables, def), 1);
}

TEST(WalkEvaluator, AltStandsInForDigitsLong) {
    const Fixture f;
    const std::vector<WalkOp> ops = shortThenLong();
    const WalkDef def{3, ops, "alt"};

    EXPECT_EQ(evaluateWalk(ops, f.sources(LongDigits::Alt)), 6);
    WalkEvaluator e(f.fixed);
    EXPECT_EQ(e.value(*f.tables, def, LongDigits::Alt), 6);
    EXPECT_EQ(e.value(*f.tables, def), 8);
    EXPECT_EQ(e.value(*f.tables, def, LongDigits::Alt), 6);
    EXPECT_EQ(e.value(*f.tables, def), 8);
    // Four calls took turns between the two meanings of DigitsLong and ran the walk twice, so both
    // answers are kept side by side under one id. With a single slot each call would have pushed
    // out the other and the count would be 4.
    EXPECT_EQ(e.evaluations(), 2u);

    // DigitsLongAlt named directly reads the alternate digits either way.
    WalkBuilder direct;
    direct.read(WS::DigitsLongAlt, 4);
    EXPECT_EQ(evaluateWalk(direct.ops(), f.sources()), 6);
}

TEST(WalkEvaluator, TextsAreMemoisedToo) {
    const Fixture f;
    WalkBuilder w;
    w.join({w.lin(w.read(WS::DigitsShort, 3), 1, -6), w.read(WS::DigitsLong, 2)});
    const std::vector<WalkOp> ops = w.take();
    const WalkDef def{1, ops, "pattern"};
    WalkEvaluator e(f.fixed);
    // The first part is 4 - 6 = -2 and the second the digit 7, joined as text to -27. The text is
    // remembered like a number, and the same walk may later be asked for its value.
    EXPECT_EQ(e.text(*f.tables, def), u"-27");
    EXPECT_EQ(e.text(*f.tables, def), u"-27");
    EXPECT_EQ(e.evaluations(), 1u);
    EXPECT_EQ(e.value(*f.tables, def), -27);
}

TEST(WalkEvaluator, ErrorsAreRaisedOnEveryCallAndNeverRemembered) {
    const Fixture f;
    WalkBuilder w;
    w.read(WS::DigitsShort, 0);
    const std::vector<WalkOp> ops = w.take();
    const WalkDef def{0, ops, "bad"};
    WalkEvaluator e(f.fixed);
    // The second round matters: if a failed run left anything in the memo, that call could return
    // a value without raising.
    for (int i = 0; i < 2; ++i) {
        try {
            e.value(*f.tables, def);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& err) {
            EXPECT_EQ(err.kind(), ErrorKind::InvalidArgument);
        }
    }
}

TEST(WalkEvaluator, AnUnusedInvalidWalkNeverRaises) {
    const Fixture f;
    // Like a stage whose two-ends constants are computed only when the
    // whole-text test fails. Here it holds, so the invalid walk is never run.
    WalkBuilder whole, ends;
    whole.read(WS::DigitsShort, 3); // 4
    ends.read(WS::DigitsShort, -5); // would raise InvalidArgument
    const std::vector<WalkOp> wholeOps = whole.take(), endsOps = ends.take();
    const WalkDef wholeLength{0, wholeOps, "WholeLength"};
    const WalkDef endsTail{1, endsOps, "EndsTail"};

    WalkEvaluator e(f.fixed);
    // The lambda asks for endsTail only when the lengths differ. reduce(4) matches Short[3] = 4
    // and returns first, so a single walk is run; reduce(5) goes on to position -5 and raises.
    auto reduce = [&](int sumTextLength) {
        if (sumTextLength == e.int32(*f.tables, wholeLength)) {
            return 0;
        }
        return e.int32(*f.tables, endsTail);
    };
    EXPECT_NO_THROW(EXPECT_EQ(reduce(4), 0));
    EXPECT_EQ(e.evaluations(), 1u);
    EXPECT_THROW(reduce(5), RuntimeError);
}

TEST(WalkEvaluator, TwoWalksMayNotShareAnId) {
    const Fixture f;
    WalkBuilder a, b;
    a.read(WS::DigitsShort, 1);
    b.read(WS::DigitsShort, 2);
    const std::vector<WalkOp> opsA = a.take(), opsB = b.take();
    WalkEvaluator e(f.fixed);
    EXPECT_EQ(e.value(*f.tables, WalkDef{5, opsA, "a"}), 3);
    // Id 5 already stands for the first walk with the answer 3. Returning that for the second walk
    // would be wrong, as its digit is 1, so different operations under a known id are refused.
    EXPECT_THROW(e.value(*f.tables, WalkDef{5, opsB, "b"}), std::logic_error);
}

TEST(WalkEvaluator, DefaultsToTheProgramsOwnDigitSets) {
    const WalkFixedTexts t = WalkEvaluator().fixedTexts();
    std::size_t a = 0, b = 0;
    for (int i = 0; i < 10; ++i) {
        a += t.SetA[i].size();
        b += t.SetB[i].size();
    }
    EXPECT_EQ(a, 154u);
    EXPECT_EQ(b, 170u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.Ladder[i].size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(t.LadderA[i].size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(t.LadderB[i].size(), static_cast<std::size_t>(i + 1));
    }
    // A walk over them reads the set string at its place.
    Fixture f;
    WalkBuilder w;
    w.whole(digitSetB(3));
    const std::vector<WalkOp> ops = w.take();
    // The walk reads a fixed set and none of the table digits, so the tables of f do not affect
    // it. The other side of the comparison gives evaluateWalk that one text alone.
    EXPECT_EQ(WalkEvaluator().value(*f.tables, WalkDef{0, ops, "setB3"}),
              evaluateWalk(ops, WalkSources().set(digitSetB(3), t.SetB[3])));
}

// ---- A long walk, as the cipher's tables have them ----

TEST(DigitWalk, LongChainAgreesWithADirectReading) {
    // An 86-step chain cycling Long, Short, SetA0 with forms a.x + b chosen so
    // that every position is valid; checked against a direct re-reading.
    const Fixture f;
    const WalkSources s = f.sources();
    const WS cycle[] = {WS::DigitsLong, WS::DigitsShort, digitSetA(0)};
    WalkBuilder w;
    Reg r = w.read(WS::DigitsLong, 5);
    double x = 2;
    for (int k = 1; k < 86; ++k) {
        const WS src = cycle[k % 3];
        const int32_t size = static_cast<int32_t>(s[src].size());
        const int32_t a = 1 + k % 3;
        // The last term takes a·x off again, so the position a·x + b comes out as 1 + (7k mod
        // size), which lies from 1 to size. For k = 1 the source is DigitsShort with a = 2: b = 1
        // + 7 - 4 = 4, the position is 2·2 + 4 = 8 and the digit there is 6.
        const int32_t b = 1 + (k * 7) % size - a * static_cast<int32_t>(x); // lands in 1..size
        r = w.step(src, r, a, b);
        const int32_t p = a * static_cast<int32_t>(x) + b;
        // Positions count from 1 and the text from 0, hence p - 1. x must change only now, since b
        // and p above both need the digit of the step before.
        x = s[src][p - 1] - u'0';
    }
    EXPECT_EQ(checkWalk(w.ops()), "");
    EXPECT_EQ(evaluateWalk(w.ops(), s), x);
    const WalkTrace t = traceWalk(w.ops(), s);
    // The loop adds 85 steps to the first read. A read past the end would give 0 without failing,
    // so pastEnd is checked apart from the final value.
    EXPECT_EQ(t.reads.size(), 86u);
    for (const WalkRead& read : t.reads) {
        EXPECT_GE(read.position, 1);
        EXPECT_FALSE(read.pastEnd);
    }
}

} // namespace
} // namespace korimaru

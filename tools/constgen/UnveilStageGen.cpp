/*
 * Draws random walks over a digit key for three text stages and solves for the constants that turn
 * the digit each walk ends on into a chosen target, then prints both as a C++ header. The Builder
 * makes a walk, stores it in the UnveilStageSet and hands back its end digit; the stage functions
 * pick the target and derive the constant from that digit. The draws share one random stream, so
 * the order of calls is part of the result. generateStageWalks has to fill the set before
 * stageWalksHeader prints it, because the printer finds a walk's name through the storage its view
 * points to.
 */
#include "UnveilStageGen.h"

#include "Emit.h"
#include "Generators.h"
#include "UnveilChains.h"
#include "tables/KeyWalk.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace constgen {

namespace {

using korimaru::KeyQuantity;
using korimaru::KeyValue;
using korimaru::KeyWalk;
using korimaru::WalkOp;

// Stage 1 and 3: a in 1-9, b in -9..9 (stage 1 has a few steps with b up to
// 80). Stage 2: a in 1-2, b in -9..0, so a digit 0 may only end a chain.
ChainRules stage1Rules(std::vector<int> wideSteps = {}) {
    ChainRules r;
    r.wideSteps = std::move(wideSteps);
    return r;
}

ChainRules stage2Rules() {
    ChainRules r;
    r.a = {1, 2};
    r.b = {-9, 0};
    r.avoidZero = true;
    return r;
}

// A kept walk with the digit it ends on over this key. The constants below cancel that digit, so
// they hold only for a key on which the walk ends on the same digit.
struct Walked {
    KeyWalk walk;
    int digit = 0;
};

// Makes walks and small random numbers from the same stream. Adding, removing or moving a call
// shifts the draws after it and so changes the later walks and constants.
class Builder {
public:
    Builder(UnveilStageSet& set, const std::u16string& key, Rng& rng)
        : set_(set), key_(key), rng_(rng) {}

    Walked chain(const std::string& name, int reads, const ChainRules& rules,
                 const DigitTest& last = {}) {
        std::vector<WalkOp> ops;
        appendKeyChain(ops, key_, reads, rules, rng_, last);
        return keep(name, std::move(ops));
    }

    // A joined walk of `reads` reads in all (two chains and the joining read).
    Walked joined(const std::string& name, int reads, const ChainRules& rules) {
        // One read is set aside for the join and the rest is halved, the odd one going to the
        // second chain: 38 reads become 18 + 1 + 19, and 59 become 29 + 1 + 29.
        const int first = (reads - 1) / 2;
        std::vector<WalkOp> ops;
        appendJoinedKeyWalk(ops, key_, first, reads - 1 - first, rules, rng_);
        return keep(name, std::move(ops));
    }

    int sign() { return rng_.below(2) == 0 ? 1 : -1; }
    int32_t range(int32_t lo, int32_t hi) { return static_cast<int32_t>(rng_.range(lo, hi)); }
    Rng& rng() { return rng_; }

private:
    Walked keep(const std::string& name, std::vector<WalkOp> ops) {
        // The digit has to be worked out before the next line moves `ops` away.
        const int digit = keyChainDigit(ops, key_);
        return {set_.keep(name, std::move(ops)), digit};
    }

    UnveilStageSet& set_;
    const std::u16string& key_;
    Rng& rng_;
};

// A divisor of n (≥ 2) whose remainders of the two lengths differ, so that the
// two lengths take different branches of the test.
int32_t separatingDivisor(Builder& b, const std::array<int32_t, 2>& lengths, int32_t lo,
                          int32_t hi) {
    // A divisor fails exactly when it divides the difference of the lengths. For 170 and 1,002
    // that is 832, so from 3 to 12 only 4 and 8 are drawn again. The loop ends only if the range
    // holds a divisor that separates the lengths, so they must not be equal.
    for (;;) {
        const int32_t d = b.range(lo, hi);
        if (lengths[0] % d != lengths[1] % d) {
            return d;
        }
    }
}

void generateStage1(Builder& b, korimaru::UnveilStage1Walks& s,
                    const std::array<int32_t, 2>& lengths) {
    // One length takes split formula 2, the other formula 1; one takes rounds of
    // kind 2, the other kind 1: the unveiling runs every branch of the stage.
    const int32_t formula2Length = lengths[b.rng().below(2)];
    const int32_t kind2Length = lengths[b.rng().below(2)];

    // d0 = |u − k|, t0 = u − v + k.
    const Walked d0u = b.chain("Stage1D0U", 67, stage1Rules());
    const int32_t d0 = separatingDivisor(b, lengths, 3, 12);
    // k lies d0 away from the end digit on either side, so the absolute value gives d0 back: digit
    // 7, d0 = 5 and sign −1 give k = 2 and |7 − 2| = 5.
    s.d0 = {.u = d0u.walk, .k = d0u.digit + b.sign() * d0};
    const Walked t0u = b.chain("Stage1T0U", 68, stage1Rules());
    const Walked t0v = b.chain("Stage1T0V", 19, stage1Rules());
    // Makes t0 the remainder of formula2Length, which the other length cannot share because of how
    // d0 was picked. With length 170 and d0 = 7 the remainder is 2; digits u = 4 and v = 6 give k
    // = 4, and 4 − 6 + 4 = 2, while 1,002 leaves 1.
    s.t0 = {.u = t0u.walk, .v = t0v.walk, .k = formula2Length % d0 - t0u.digit + t0v.digit};

    // Formula 1: ⌊n / |u − v + k|⌋ + 2·w + k′; formula 2: ⌊n / |u + k|⌋.
    const Walked s1u = b.chain("Stage1Split1U", 134, stage1Rules({40, 90}));
    const Walked s1v = b.joined("Stage1Split1V", 38, stage1Rules());
    const Walked s1w = b.chain("Stage1Split1W", 19, stage1Rules());
    const int32_t divisor1 = b.range(2, 3);
    const int32_t addend1 = b.range(-4, 4);
    // k reduces the divisor to ±divisor1 and k2 cancels 2·w, leaving ⌊n / divisor1⌋ + addend1. For
    // n = 170, divisor 3 and addend −4 the split is 56 − 4 = 52.
    s.split1 = {.u = s1u.walk,
                .v = s1v.walk,
                .w = s1w.walk,
                .k = b.sign() * divisor1 - s1u.digit + s1v.digit,
                .k2 = addend1 - 2 * s1w.digit};
    const Walked s2u = b.chain("Stage1Split2U", 137, stage1Rules({30, 100}));
    const int32_t divisor2 = b.range(2, 3);
    s.split2 = {.u = s2u.walk, .k = b.sign() * divisor2 - s2u.digit};

    // last = |v − 2·w + k| + split − u + k′ = split + C, where C covers the
    // longer part for both lengths; first = |v − u + k| = 1.
    int32_t cover = 0;
    // The second part has n − split characters, which is split + (n − 2·split). C is one constant
    // for both lengths, so the larger excess counts. For n = 170 split at 56 the excess is 58, and
    // 56 + 58 = 114 reaches the end of the second part. Where the first part is the longer one the
    // excess is negative and the starting 0 stands.
    for (int32_t n : lengths) {
        const int32_t split = n == formula2Length ? n / divisor2 : n / divisor1 + addend1;
        // Repeats the stage's split arithmetic with the plain divisors and addend, so a change to
        // either formula above has to be made here too.
        require(split >= 1 && split < n, "unveiling stage 1: a split leaves a part empty");
        cover = std::max(cover, n - 2 * split);
    }
    // Up to three spare rounds beyond what the longer part needs.
    cover += b.range(0, 3);
    const Walked lu = b.joined("Stage1LastU", 59, stage1Rules());
    const Walked lv = b.chain("Stage1LastV", 30, stage1Rules());
    const Walked lw = b.chain("Stage1LastW", 30, stage1Rules());
    const int32_t m = b.range(0, 9);
    // k turns the absolute value into m, which is not negative and so passes unchanged; k2 then
    // takes m away again and cancels u. With m = 4, cover = 58 and u = 3, k2 is 57, and 4 + split
    // − 3 + 57 = split + 58.
    s.last = {.u = lu.walk,
              .v = lv.walk,
              .w = lw.walk,
              .k = m - lv.digit + 2 * lw.digit,
              .k2 = cover - m + lu.digit};
    const Walked fu = b.chain("Stage1FirstU", 30, stage1Rules());
    const Walked fv = b.chain("Stage1FirstV", 29, stage1Rules());
    // The digits cancel and leave ±1 inside the absolute value.
    s.first = {.u = fu.walk, .v = fv.walk, .k = b.sign() - fv.digit + fu.digit};

    // d1 = |(u + k)·(v + k′) − 2·w|, t1 = u − v + k.
    const Walked d1u = b.chain("Stage1D1U", 66, stage1Rules());
    const Walked d1v = b.chain("Stage1D1V", 30, stage1Rules());
    const Walked d1w = b.chain("Stage1D1W", 30, stage1Rules());
    const int32_t d1 = separatingDivisor(b, lengths, 3, 12);
    // The product of the two brackets must exceed d1 by 2·w, as that much is subtracted
    // afterwards. With d1 at least 3 it is positive, so the list of divisors holds at least 1 and
    // the draw below has something to pick.
    const int32_t product = d1 + 2 * d1w.digit;
    std::vector<int32_t> factors;
    for (int32_t f = 1; f <= product; ++f) {
        if (product % f == 0) {
            factors.push_back(f);
        }
    }
    const int32_t f = factors[b.rng().below(factors.size())];
    // The brackets become f and product / f, an exact division since f is a divisor. For d1 = 6
    // and w = 3 the product is 12; f = 4 gives 4·3 − 6 = 6.
    s.d1 = {.u = d1u.walk,
            .v = d1v.walk,
            .w = d1w.walk,
            .k = f - d1u.digit,
            .k2 = product / f - d1v.digit};
    const Walked t1u = b.chain("Stage1T1U", 30, stage1Rules());
    const Walked t1v = b.joined("Stage1T1V", 61, stage1Rules());
    // Same construction as t0, with d1 and the length chosen for kind 2.
    s.t1 = {.u = t1u.walk, .v = t1v.walk, .k = kind2Length % d1 - t1u.digit + t1v.digit};

    // Every piece length 1: both parts interleaved, each character once.
    const Walked r1u = b.chain("Stage1PieceR1U", 65, stage1Rules());
    const Walked r1v = b.chain("Stage1PieceR1V", 68, stage1Rules());
    // Solves u − 2·v + k = ±1; the weight 2 on v is fixed here, whereas the P pieces draw theirs.
    s.pieceR1 = {.u = r1u.walk, .v = r1v.walk, .k = b.sign() - r1u.digit + 2 * r1v.digit};
    const Walked p1u = b.chain("Stage1PieceP1U", 64, stage1Rules());
    const Walked p1v = b.chain("Stage1PieceP1V", 68, stage1Rules());
    const int32_t p1k2 = b.range(2, 9);
    // Solves u − k2·v + k = ±1. The drawn k2 must be the one used in k, or the digits no longer
    // cancel.
    s.pieceP1 = {
        .u = p1u.walk, .v = p1v.walk, .k = b.sign() - p1u.digit + p1k2 * p1v.digit, .k2 = p1k2};
    const Walked r2u = b.chain("Stage1PieceR2U", 65, stage1Rules());
    const Walked r2v = b.chain("Stage1PieceR2V", 68, stage1Rules());
    // Solves u − v + k = ±1.
    s.pieceR2 = {.u = r2u.walk, .v = r2v.walk, .k = b.sign() - r2u.digit + r2v.digit};
    const Walked p2u = b.chain("Stage1PieceP2U", 65, stage1Rules());
    const Walked p2v = b.chain("Stage1PieceP2V", 68, stage1Rules());
    const int32_t p2k2 = b.range(2, 9);
    // Here the weight sits on u: k2·u − v + k = ±1. With u = 5, v = 2, k2 = 3 and sign +1, k is
    // −12 and 15 − 2 − 12 = 1.
    s.pieceP2 = {
        .u = p2u.walk, .v = p2v.walk, .k = b.sign() - p2k2 * p2u.digit + p2v.digit, .k2 = p2k2};
}

// The final forms of stage 2 (see UnveilStageWalks.h).
enum class Form { Plus, Minus, AbsMinus, Times, Double };

// Entry j of these four tables belongs to the walk numbered j + 1, so forms and read counts have
// to be changed together by position.
constexpr std::array<Form, 10> kCaseForms = {Form::Plus,  Form::Plus,  Form::Minus, Form::AbsMinus,
                                             Form::Times, Form::Minus, Form::Times, Form::Minus,
                                             Form::Plus,  Form::Minus};
constexpr std::array<Form, 10> kOutputForms = {
    Form::Minus, Form::AbsMinus, Form::AbsMinus, Form::Minus, Form::Plus,
    Form::Plus,  Form::Double,   Form::Plus,     Form::Times, Form::Plus};
constexpr std::array<int, 10> kCaseReads = {69, 68, 68, 68, 24, 68, 67, 67, 68, 68};
constexpr std::array<int, 10> kOutputReads = {66, 66, 66, 66, 67, 67, 67, 66, 66, 66};

// Whether a walk ending on `digit` can give `value` in `form`.
bool reaches(Form form, int value, int digit) {
    // Plus, Minus and AbsMinus have a free additive constant that makes up for whatever digit
    // comes out. Times needs an integer factor, so value 6 accepts the digits 1, 2, 3 and 6; the
    // test for 0 comes first because a remainder by 0 is undefined. Double has no constant, so
    // value 8 accepts digit 4 alone.
    switch (form) {
    case Form::Times:
        return digit >= 1 && value % digit == 0;
    case Form::Double:
        return 2 * digit == value;
    default:
        return true;
    }
}

// The constant that makes `form` of `digit` give `value`.
int32_t constantFor(Builder& b, Form form, int value, int digit) {
    // Expects a digit that `reaches` accepted: the Times division is then exact and its divisor
    // not 0, and Double needs no correction. For Minus, digit 7 and value 2 give k = 5, since 7 −
    // 5 = 2.
    switch (form) {
    case Form::Plus:
        return value - digit;
    case Form::Minus:
        return digit - value;
    case Form::AbsMinus:
        return digit - b.sign() * value;
    case Form::Times:
        return value / digit;
    case Form::Double:
        return 0;
    }
    throw std::logic_error("constantFor");
}

// The form's test goes into the chain search, so the walk already ends on a usable digit when the
// constant is computed.
KeyValue stage2Value(Builder& b, const std::string& name, int reads, Form form, int value) {
    const Walked w = b.chain(name, reads, stage2Rules(),
                             [form, value](int d) { return reaches(form, value, d); });
    return {w.walk, constantFor(b, form, value, w.digit)};
}

void generateStage2(Builder& b, korimaru::UnveilStage2Walks& s, std::array<int, 10>& substitution) {
    // Start 1 and a piece of at least one character: every digit is re-coded.
    const Walked start = b.chain("Stage2Start", 68, stage2Rules());
    // k lies one away from the end digit, on either side, so the distance between them is 1.
    s.start = {start.walk, start.digit + b.sign()};
    const Walked piece = b.chain("Stage2PieceLength", 67, stage2Rules());
    // The distance from the digit to k is 1 to 9; 0 is left out because it would make an empty
    // piece.
    s.pieceLength = {piece.walk, piece.digit + b.sign() * b.range(1, 9)};

    // The case values a permutation of 0-9, the substitution without a fixed
    // point; a product form needs a value other than 0, the doubling an even one.
    std::array<int, 10> cases{};
    std::array<int, 10> outputs{};
    // Redraws both permutations together until they suit the fixed forms of the tables, rather
    // than repairing single entries, which could break the permutation.
    for (;;) {
        std::vector<int> values = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        b.rng().shuffle(values);
        std::vector<int> image = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        b.rng().shuffle(image);
        bool fixedPoint = false;
        for (int c = 0; c < 10; ++c) {
            fixedPoint = fixedPoint || image[c] == c;
        }
        if (fixedPoint) {
            continue;
        }
        // `values` sets which digit a case recognises and `image` what that digit becomes. If
        // values[0] = 7 and image[7] = 3, case 1 tests for 7 and puts out 3.
        for (int j = 0; j < 10; ++j) {
            cases[j] = values[j];
            outputs[j] = image[values[j]];
        }
        bool ok = true;
        for (int j = 0; j < 10; ++j) {
            // With value 0 the Times constant would be 0 and the product 0 whatever digit the walk
            // ended on.
            ok = ok && !(kCaseForms[j] == Form::Times && cases[j] == 0) &&
                 !(kOutputForms[j] == Form::Times && outputs[j] == 0) &&
                 !(kOutputForms[j] == Form::Double && (outputs[j] == 0 || outputs[j] % 2 != 0));
        }
        if (ok) {
            // Indexed by the input digit, not by the case number.
            for (int c = 0; c < 10; ++c) {
                substitution[c] = image[c];
            }
            break;
        }
    }
    for (int j = 0; j < 10; ++j) {
        const std::string n = std::to_string(j + 1);
        s.caseValue[j] = stage2Value(b, "Stage2Case" + n, kCaseReads[j], kCaseForms[j], cases[j]);
        s.output[j] =
            stage2Value(b, "Stage2Output" + n, kOutputReads[j], kOutputForms[j], outputs[j]);
    }
}

void generateStage3(Builder& b, korimaru::UnveilStage3Walks& s) {
    const ChainRules rules;
    // First round: |d − a fixed digit|, 0-9.
    const Walked d = b.chain("Stage3FirstD", 52, rules);
    s.firstD = d.walk;
    s.firstDigit = b.range(0, 9);
    const int32_t first = std::abs(d.digit - s.firstDigit);
    // Last round: ((a + sa)·(b + sb) + (c + sc))·factor + n, the amount added
    // to n above the first round number, so a call runs more rounds than the
    // text has characters.
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t factor = 0;
    // The targets are drawn before their walks. `first` is at most 9 and the amount can reach (5·5
    // + 9)·3 = 102, so a fitting draw exists. With first = 4, the draw 1, 2, 1 and factor 1 gives
    // 3 and is rejected; 2, 2, 1 gives 5 and passes.
    do {
        x = b.range(1, 5);
        y = b.range(1, 5);
        z = b.range(0, 9);
        factor = b.range(1, 3);
    } while ((x * y + z) * factor <= first);
    const Walked a = b.chain("Stage3LastA", 38, rules);
    const Walked bb = b.chain("Stage3LastB", 41, rules);
    const Walked c = b.chain("Stage3LastC", 44, rules);
    s.lastA = a.walk;
    s.lastB = bb.walk;
    s.lastC = c.walk;
    // Each shift moves its walk's end digit onto the target, so the brackets become x, y and z.
    s.shiftA = x - a.digit;
    s.shiftB = y - bb.digit;
    s.shiftC = z - c.digit;
    s.factor = factor;

    // Each cut moves as many characters as it drops: the length stays.
    auto cut = [&](const std::string& name, int movedReads, int droppedReads) {
        // Both walks are shifted to this one count. For count 4, a moved digit 7 gets shift −3 and
        // a dropped digit 2 gets +2; separate counts would change the text length.
        const int32_t count = b.range(1, 9);
        const Walked moved = b.chain(name + "Moved", movedReads, rules);
        const Walked dropped = b.chain(name + "Dropped", droppedReads, rules);
        return korimaru::UnveilStage3Walks::Cut{moved.walk, count - moved.digit, dropped.walk,
                                                count - dropped.digit};
    };
    s.rotate = cut("Stage3Rotate", 68, 67);
    s.reverse = cut("Stage3Reverse", 67, 68);
}

// ---- The header ----

// A braced list of `fields` after `lead`, on one line when it fits in 100
// columns, else one field a line, lined up after the brace.
std::string braced(const std::string& lead, const std::vector<std::string>& fields) {
    std::string one = lead + "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        one += (i > 0 ? ", " : "") + fields[i];
    }
    one += "},";
    if (one.size() <= 100) {
        return one + "\n";
    }
    // One more than the lead, to step past the brace.
    const std::string indent(lead.size() + 1, ' ');
    std::string many = lead + "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        many += (i > 0 ? ",\n" + indent : "") + fields[i];
    }
    return many + "},\n";
}

std::string walkField(const UnveilStageSet& set, const char* field, KeyWalk walk) {
    return std::string(field) + " = unveil_walks::" + set.nameOf(walk);
}

std::vector<std::string> quantityFields(const UnveilStageSet& set, const KeyQuantity& q) {
    std::vector<std::string> f;
    // The list follows the order of the struct's fields, which C++ demands of designated
    // initialisers. Quantities that use fewer than three walks leave the others empty, and those
    // are not printed.
    for (const auto& [field, walk] : {std::pair{".u", q.u}, {".v", q.v}, {".w", q.w}}) {
        if (!walk.empty()) {
            f.push_back(walkField(set, field, walk));
        }
    }
    f.push_back(".k = " + std::to_string(q.k));
    // A k2 of 0 is left to the field's default, also where the solved constant happens to come out
    // as 0.
    if (q.k2 != 0) {
        f.push_back(".k2 = " + std::to_string(q.k2));
    }
    return f;
}

std::vector<std::string> valueFields(const UnveilStageSet& set, const KeyValue& q) {
    return {walkField(set, ".walk", q.walk), ".k = " + std::to_string(q.k)};
}

std::vector<std::string> cutFields(const UnveilStageSet& set,
                                   const korimaru::UnveilStage3Walks::Cut& c) {
    return {walkField(set, ".moved", c.moved), ".movedShift = " + std::to_string(c.movedShift),
            walkField(set, ".dropped", c.dropped),
            ".droppedShift = " + std::to_string(c.droppedShift)};
}

} // namespace

// The view points into this set's own storage, so it must not outlive the set.
korimaru::KeyWalk UnveilStageSet::keep(std::string name, std::vector<WalkOp> ops) {
    walks_.push_back({std::move(name), std::move(ops)});
    return walks_.back().ops;
}

const std::string& UnveilStageSet::nameOf(korimaru::KeyWalk walk) const {
    for (const NamedWalk& w : walks_) {
        // Compares address and length, not content: two walks with the same steps keep their own
        // names, and a copy of a kept walk is not found.
        if (w.ops.data() == walk.data() && w.ops.size() == walk.size()) {
            return w.name;
        }
    }
    throw std::logic_error("UnveilStageSet::nameOf: a walk that was not kept");
}

void generateStageWalks(UnveilStageSet& set, const std::u16string& key,
                        const std::array<int32_t, 2>& lengths, Rng& rng) {
    // The stages run in this order on one stream, so a change in stage 1 also alters the choices
    // of stages 2 and 3.
    Builder b(set, key, rng);
    generateStage1(b, set.stage1, lengths);
    generateStage2(b, set.stage2, set.substitution);
    generateStage3(b, set.stage3);
}

// On a set that was not filled, nameOf throws at the stage 2 values, whose walks are looked up
// even when empty.
std::string stageWalksHeader(const UnveilStageSet& set) {
    std::string s = headerStart(
        "UnveilStageGen.cpp",
        "The constants of the three unveiling stages (tables/UnveilStageWalks.h): their walks\n"
        "over the unveiling key and the numbers of their final forms. With the key the\n"
        "program builds at run time, each stage is a length-preserving bijection on digit\n"
        "texts of 170 and of 1,002 characters.",
        {"\"tables/KeyWalk.h\"", "\"tables/UnveilStageWalks.h\""});
    s += "namespace unveil_walks {\n\nusing namespace keywalk;\n\n";
    // The walk arrays come first because the constants below refer to them by name.
    for (const UnveilStageSet::NamedWalk& w : set.walks()) {
        s += "// " + w.name + ": " + std::to_string(korimaru::keyWalkReads(w.ops)) +
             " reads of the key.\n";
        s += "inline constexpr WalkOp " + w.name + "[] = {\n";
        std::string line = "   ";
        for (const WalkOp& op : w.ops) {
            const std::string item = " " + keyWalkOpText(op) + ",";
            // The line begins with three spaces and each item brings its own, which makes an
            // indent of four. An item that would pass column 100 starts the next line.
            if (line.size() + item.size() > 100) {
                s += line + "\n";
                line = "   ";
            }
            line += item;
        }
        s += line + "\n};\n";
    }
    s += "\n} // namespace unveil_walks\n\n";

    const korimaru::UnveilStage1Walks& s1 = set.stage1;
    s += "inline constexpr UnveilStage1Walks UnveilStage1Constants = {\n";
    // Listed in the order in which the fields are to be initialised; a new quantity has to be
    // added here as well to reach the header.
    for (const auto& [name, q] : {std::pair<const char*, const KeyQuantity*>{"d0", &s1.d0},
                                  {"t0", &s1.t0},
                                  {"split1", &s1.split1},
                                  {"split2", &s1.split2},
                                  {"last", &s1.last},
                                  {"first", &s1.first},
                                  {"d1", &s1.d1},
                                  {"t1", &s1.t1},
                                  {"pieceR1", &s1.pieceR1},
                                  {"pieceP1", &s1.pieceP1},
                                  {"pieceR2", &s1.pieceR2},
                                  {"pieceP2", &s1.pieceP2}}) {
        s += braced("    ." + std::string(name) + " = ", quantityFields(set, *q));
    }
    s += "};\n\n";

    const korimaru::UnveilStage2Walks& s2 = set.stage2;
    s += "inline constexpr UnveilStage2Walks UnveilStage2Constants = {\n";
    s += braced("    .start = ", valueFields(set, s2.start));
    s += braced("    .pieceLength = ", valueFields(set, s2.pieceLength));
    for (const auto& [name, values] :
         {std::pair{"caseValue", &s2.caseValue}, std::pair{"output", &s2.output}}) {
        // Double braces: the outer pair is for the std::array, the inner one for the array inside
        // it.
        s += "    ." + std::string(name) + " = {{\n";
        for (const KeyValue& v : *values) {
            s += braced("        ", valueFields(set, v));
        }
        s += "    }},\n";
    }
    s += "};\n\n";

    const korimaru::UnveilStage3Walks& s3 = set.stage3;
    s += "inline constexpr UnveilStage3Walks UnveilStage3Constants = {\n";
    // Stage 3 mixes walks and plain numbers, so its fields are written out in order by hand
    // instead of through one list.
    for (const auto& [field, walk] :
         {std::pair{".lastA", s3.lastA}, {".lastB", s3.lastB}, {".lastC", s3.lastC}}) {
        s += "    " + walkField(set, field, walk) + ",\n";
    }
    s += "    .shiftA = " + std::to_string(s3.shiftA) + ",\n";
    s += "    .shiftB = " + std::to_string(s3.shiftB) + ",\n";
    s += "    .shiftC = " + std::to_string(s3.shiftC) + ",\n";
    s += "    .factor = " + std::to_string(s3.factor) + ",\n";
    s += "    " + walkField(set, ".firstD", s3.firstD) + ",\n";
    s += "    .firstDigit = " + std::to_string(s3.firstDigit) + ",\n";
    s += braced("    .rotate = ", cutFields(set, s3.rotate));
    s += braced("    .reverse = ", cutFields(set, s3.reverse));
    s += "};\n\n";
    s += namespaceEnd();
    return s;
}

} // namespace constgen

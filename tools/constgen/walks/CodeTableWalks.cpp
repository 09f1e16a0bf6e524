// The walk constants of the code-table coders: EncodeByCodeTables, which
// codes a digit text two digits at a time through the digit-pair code table
// numbered CodeTableNo, and DecodeByCodeTables, which turns every character
// back into its two digits.
//
// Values. The coders undo each other for every table number only with these:
//   EncodeTableFirst  1  the first unit starts at the first digit (later
//                        digits would be lost, 0 raises);
//   EncodeTableStep   2  units follow one another without gap or overlap;
//   EncodeTableUnit   2  only a unit of exactly two digits is a code of a table;
//   DecodeTableStart  1  every character is decoded;
//   DecodeTableUnit   1  only a unit of one character is a character of a table
//                        (the decoder steps one character at a time);
//   CodeTableBound<k> 10k + 9 (k = 0-18): the ladders of both coders send table
//                        number N to the procedure holding tables 10k-10k+9,
//                        the first k with N <= bound k; above every bound
//                        (190-199) the last procedure. Both ladders read these
//                        one values, so both pick the same group for every N.
//
// Shapes, as the two coders describe them. Every walk starts at a fixed place
// of DigitsLong and runs in cycles of DigitsShort, a DigitSetB string and
// DigitsLong (the decoder's working strings 1-10 hold DigitSetB's strings
// 1-10, here digitSetB(0)-digitSetB(9)).
//   Encoder: the step ends a 7-read walk; the first position is the absolute
//   difference of the ends of an 18-read and a 30-read walk; the unit length
//   ends a 52-read walk; boundary k ends a walk of 69 to 73 reads (one break of
//   the cycle each) taken through its form: d (k = 0), a·d + b (1-8),
//   a·d + b + c (9-13), a·d + b + c + e (14-18), with b of either sign.
//   Decoder: the start is |x - y| where x is a read of working string 10 at a
//   place the end of an 81-read chain (26 cycles, then L, L, S) gives and y
//   ends a 21-read chain (7 cycles); the unit length is |x - y| where x is a
//   read of working string 5 from the end of an 84-read chain that starts on
//   working string 4 (4 groups of W, DigitsLong, DigitsShort, then 24 groups
//   of W, L, S) and y ends a 12-read chain; rung k + 1 (bound k) is a 76-read
//   chain (9 cycles, one more W read, 16 cycles; rung 12: 26 cycles; rung 17:
//   a second S read in its third cycle) that never reads the working strings
//   its row leaves out and ends on its row's string, taken through the row's
//   form (d, d·c + c, d·c - c, d·c - c + c, d·c + c + c, d·c - c + c + c,
//   d·c + c + c + c with every c positive).
// The forms' constants and last digits are drawn here (stream
// "CodeTableLadder/<walk>") so that every bound lands on 10k + 9 exactly.

#include "WalkChains.h"
#include "WalkGroups.h"
#include "runtime/generated/DigitSets.h"

#include <algorithm>
#include <stdexcept>

namespace constgen {
namespace {

using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

constexpr int kRungs = 19;

int32_t boundValue(int k) {
    return 10 * k + 9;
}

std::string boundName(int k) {
    return "CodeTableBound" + std::to_string(k);
}

// Working string w (1-10) of the decoder: DigitSetB's string w.
WalkSource working(int w) {
    return digitSetB(w - 1);
}

// The digits that DigitSetB string `w` holds (the committed digit sets: the
// same as the ones this run plans over unless DigitDataGen changes them, and
// then the solver says so).
std::u16string digitsOf(WalkSource w) {
    std::u16string out;
    for (char16_t c : korimaru::DigitSetB[static_cast<size_t>(static_cast<int>(w) -
                                                              static_cast<int>(digitSetB(0)))]) {
        if (out.find(c) == std::u16string::npos) {
            out += c;
        }
    }
    return out;
}

bool holdsDigit(WalkSource w, int d) {
    return digitsOf(w).find(static_cast<char16_t>(u'0' + d)) != std::u16string::npos;
}

// The last read of a chain, the one the solver tunes: a·x + b over a wide
// range, so that it can reach every place of a DigitSetB string (a of 1-2, b
// of -9..9) or the first 90 of DigitsShort or DigitsLong (a and b of 1-9).
StepSpec finalStep(WalkSource src) {
    if (src == DS || src == DL) {
        return step(src, StepForm::AXB, {1, 9}, {1, 9});
    }
    return step(src, StepForm::AXB, {1, 2}, {-9, 9});
}

// An encoder walk: a fixed read of DigitsLong, then cycles of DigitsShort, a
// DigitSetB string (drawn) and DigitsLong, `reads` reads in all; from 8 reads
// on, two neighbouring steps at a drawn place change order (the cycle's break).
// When the last read is a DigitSetB string and `wanted` is a digit, the string
// is one that holds it.
Shape encoderWalk(const std::string& name, int reads, int wanted = -1) {
    Rng rng = Rng::stream("Steps/" + name);
    std::vector<WalkSource> sources;
    for (int i = 1; i < reads; ++i) {
        switch (i % 3) {
        case 1:
            sources.push_back(DS);
            break;
        case 2:
            sources.push_back(digitSetB(static_cast<int>(rng.below(10))));
            break;
        default:
            sources.push_back(DL);
            break;
        }
    }
    if (reads >= 8) {
        const auto at = static_cast<size_t>(rng.range(2, reads - 4));
        std::swap(sources[at], sources[at + 1]);
    }
    if (sources.back() != DS && sources.back() != DL && wanted >= 0) {
        while (!holdsDigit(sources.back(), wanted)) {
            sources.back() = digitSetB(static_cast<int>(rng.below(10)));
        }
    }
    std::vector<StepSpec> steps;
    for (WalkSource src : sources) {
        steps.push_back(safeStep(src, rng));
    }
    steps.back() = finalStep(sources.back());
    return chain(DL, std::move(steps));
}

// The strings of `count` working-string reads: every string of `allowed` at
// least once (in a drawn order), the rest drawn from `allowed`, the last read
// `last` when given.
std::vector<WalkSource> workingReads(Rng& rng, const std::vector<int>& allowed, int count,
                                     int last) {
    const int free = count - (last > 0 ? 1 : 0);
    if (free < static_cast<int>(allowed.size())) {
        throw std::logic_error("fewer reads than working strings to read");
    }
    std::vector<int> picks = allowed;
    while (static_cast<int>(picks.size()) < free) {
        picks.push_back(allowed[rng.below(allowed.size())]);
    }
    rng.shuffle(picks);
    if (last > 0) {
        picks.push_back(last);
    }
    std::vector<WalkSource> out;
    for (int w : picks) {
        out.push_back(working(w));
    }
    return out;
}

// The first `first` reads of `reads`, with `last` after them, and the rest.
std::pair<std::vector<WalkSource>, std::vector<WalkSource>>
splitReads(const std::vector<WalkSource>& reads, int first, WalkSource last) {
    std::vector<WalkSource> a(reads.begin(), reads.begin() + first);
    a.push_back(last);
    return {a, std::vector<WalkSource>(reads.begin() + first, reads.end())};
}

std::vector<int> allWorkingBut(std::vector<int> left) {
    std::vector<int> out;
    for (int w = 1; w <= 10; ++w) {
        if (std::find(left.begin(), left.end(), w) == left.end()) {
            out.push_back(w);
        }
    }
    return out;
}

// Steps over a source pattern ('L', 'S', 'W', 'l' DigitsLong itself, 's'
// DigitsShort itself; W reads take the strings of `w` in turn).
std::vector<StepSpec> patternSteps(const std::string& pattern, const std::vector<WalkSource>& w,
                                   Rng& rng) {
    std::vector<StepSpec> steps;
    size_t next = 0;
    for (char c : pattern) {
        switch (c) {
        case 'L':
        case 'l':
            steps.push_back(safeStep(DL, rng));
            break;
        case 'S':
        case 's':
            steps.push_back(safeStep(DS, rng));
            break;
        case 'W':
            if (next >= w.size()) {
                throw std::logic_error("a pattern reads more working strings than drawn");
            }
            steps.push_back(safeStep(w[next++], rng));
            break;
        default:
            throw std::logic_error("unknown pattern letter");
        }
    }
    if (next != w.size()) {
        throw std::logic_error("a pattern reads fewer working strings than drawn");
    }
    if (!steps.empty()) {
        const char last = pattern.back();
        steps.back() = finalStep(last == 'W' ? w.back() : last == 'S' || last == 's' ? DS : DL);
    }
    return steps;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

int count(const std::string& s, char c) {
    return static_cast<int>(std::count(s.begin(), s.end(), c));
}

// The decoder's start: |x - y|, x a read of working string 10 from the end of
// an 81-read chain (26 cycles L S W, then L L S) over working strings 1-7, 9
// and 10; y the end of a 21-read chain (7 cycles).
Shape decoderStartShape() {
    Rng rng = Rng::stream("Steps/DecodeTableStart");
    const std::vector<int> strings = allWorkingBut({8});
    const std::string a = repeat("LSW", 26).substr(1) + "LLS"; // after the fixed L
    const std::string b = repeat("LSW", 7).substr(1);
    const auto [wa, wb] = splitReads(workingReads(rng, strings, count(a, 'W') + count(b, 'W'), 0),
                                     count(a, 'W'), working(10));
    const Shape chainA = chain(DL, patternSteps(a + "W", wa, rng));
    const Shape chainB = chain(DL, patternSteps(b, wb, rng));
    return absolute(difference(chainA, chainB));
}

// The decoder's unit length: |x - y|, x a read of working string 5 from the
// end of an 84-read chain that starts on working string 4 (4 groups of W,
// DigitsLong, DigitsShort, then 24 groups of W, L, S) over working strings
// 1-6 and 8-10; y the end of a 12-read chain (4 cycles).
Shape decoderUnitShape() {
    Rng rng = Rng::stream("Steps/DecodeTableUnit");
    const std::vector<int> strings = allWorkingBut({7});
    const std::string a = std::string("ls") + repeat("Wls", 3) + repeat("WLS", 24);
    const std::string b = repeat("LSW", 4).substr(1);
    const auto [wa, wb] = splitReads(workingReads(rng, strings, count(a, 'W') + count(b, 'W'), 0),
                                     count(a, 'W'), working(5));
    const Shape chainA = chain(working(4), patternSteps(a + "W", wa, rng));
    const Shape chainB = chain(DL, patternSteps(b, wb, rng));
    return absolute(difference(chainA, chainB));
}

// One row of the decoder's ladder.
struct Rung {
    std::vector<int> notRead; // working strings the rung's walk leaves out
    int last;                 // the working string of its last read
    std::vector<int> signs;   // the signs of the constants after d·c (empty: the bound is d)
};

const std::array<Rung, kRungs> kDecoderRungs = {{
    {{6}, 5, {}},           {{3}, 4, {+1}},        {{}, 1, {+1}},          {{2, 3}, 9, {+1}},
    {{}, 7, {+1}},          {{7}, 2, {-1}},        {{7}, 8, {+1}},         {{5}, 2, {-1}},
    {{3}, 7, {+1}},         {{}, 10, {-1, +1}},    {{9}, 4, {+1, +1}},     {{}, 4, {+1, +1}},
    {{10}, 7, {-1, +1}},    {{2}, 9, {+1, +1}},    {{9}, 5, {-1, +1, +1}}, {{}, 1, {+1, +1, +1}},
    {{8}, 3, {-1, +1, +1}}, {{}, 8, {-1, +1, +1}}, {{2}, 5, {+1, +1, +1}},
}};

// The encoder's boundary forms: how many constants follow a·d (b, then c, e).
constexpr std::array<int, kRungs> kEncoderConstants = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                       2, 2, 2, 2, 3, 3, 3, 3, 3};
constexpr std::array<int, kRungs> kEncoderReads = {69, 73, 69, 71, 70, 70, 69, 69, 69, 69,
                                                   70, 69, 69, 69, 69, 70, 72, 69, 69};

// A bound's form: the walk's last digit d times a multiplier a, then the
// constants with `signs` (each at least 1; with `firstFree` the first one's
// sign is drawn as well), landing on `target`. d is drawn from the digits the
// walk's last string can give (`canEnd`), and the walk is made for it.
template <class MakeWalk, class CanEnd>
Shape ladderForm(const std::string& name, int32_t target, std::vector<int> signs, bool firstFree,
                 MakeWalk makeWalk, CanEnd canEnd) {
    if (signs.empty()) {
        return makeWalk(target); // the bound is the walk's last digit itself
    }
    Rng rng = Rng::stream("CodeTableLadder/" + name);
    for (int draw = 0; draw < 10000; ++draw) {
        if (firstFree) {
            signs[0] = rng.below(2) == 0 ? +1 : -1;
        }
        const auto d = static_cast<int32_t>(rng.range(1, 9));
        const auto a = static_cast<int32_t>(rng.range(2, 19));
        if (!canEnd(d)) {
            continue;
        }
        int32_t rest = target - a * d; // what the constants must add up to
        std::vector<int32_t> c(signs.size());
        for (size_t i = 0; i + 1 < signs.size(); ++i) {
            c[i] = static_cast<int32_t>(rng.range(1, 40));
            rest -= signs[i] * c[i];
        }
        c.back() = signs.back() * rest;
        if (c.back() < 1) {
            continue;
        }
        std::vector<Term> terms{{+1, product(makeWalk(d), constant(a))}};
        for (size_t i = 0; i < signs.size(); ++i) {
            terms.push_back({signs[i], constant(c[i])});
        }
        return combine(std::move(terms));
    }
    throw std::runtime_error(name + ": no form lands on its bound");
}

Shape encoderBoundShape(int k) {
    const std::string name = "EncodeTableBound" + std::to_string(k);
    const int reads = kEncoderReads[static_cast<size_t>(k)];
    return ladderForm(
        name, boundValue(k), std::vector<int>(kEncoderConstants[static_cast<size_t>(k)], +1), true,
        [&](int d) { return encoderWalk(name, reads, d); }, [](int) { return true; });
}

Shape decoderBoundShape(int k) {
    const std::string name = "DecodeTableBound" + std::to_string(k);
    const Rung& rung = kDecoderRungs[static_cast<size_t>(k)];
    Rng rng = Rng::stream("Steps/" + name);
    const int rungNo = k + 1;
    std::string pattern; // after the fixed L
    if (rungNo == 12) {
        pattern = repeat("LSW", 26).substr(1);
    } else {
        pattern = repeat("LSW", 9) + "W" + repeat("LSW", 16);
        if (rungNo == 17) {
            pattern = repeat("LSW", 2) + "LSSW" + repeat("LSW", 6) + "W" + repeat("LSW", 16);
        }
        pattern = pattern.substr(1);
    }
    const std::vector<WalkSource> w =
        workingReads(rng, allWorkingBut(rung.notRead), count(pattern, 'W'), rung.last);
    const Shape walk = chain(DL, patternSteps(pattern, w, rng));
    return ladderForm(
        name, boundValue(k), rung.signs, false, [&](int) { return walk; },
        [&](int d) { return holdsDigit(working(rung.last), d); });
}

} // namespace

WalkGroup codeTableWalks() {
    WalkGroup g;
    g.name = "CodeTable";
    g.layer = "codes";
    g.generatorFile = "walks/CodeTableWalks.cpp";
    g.about =
        "The walk constants of the code-table coders: EncodeByCodeTables' first position,\n"
        "step, unit length and ladder of nineteen boundaries, and DecodeByCodeTables' start,\n"
        "unit length and ladder of nineteen bounds. Both ladders give bound k = 10k + 9, so\n"
        "both coders reach the procedure that holds table CodeTableNo. Read with DigitsLong\n"
        "in force. src/codes/EncodeByCodeTables.cpp and src/codes/DecodeByCodeTables.cpp\n"
        "read them.";

    g.values = {
        fixedValue("EncodeTableFirst", 1,
                   "the first unit starts at the first digit: a later start loses digits, 0 "
                   "raises"),
        fixedValue("EncodeTableStep", 2,
                   "units follow one another: 1 overlaps them, more skips digits, 0 never moves"),
        fixedValue("EncodeTableUnit", 2, "only a unit of exactly two digits is a table's code"),
        fixedValue("DecodeTableStart", 1, "every character is decoded; 0 raises"),
        fixedValue("DecodeTableUnit", 1,
                   "only a unit of one character is a table's character; the decoder steps by 1"),
    };
    for (int k = 0; k < kRungs; ++k) {
        g.values.push_back(fixedValue(boundName(k), boundValue(k),
                                      "the last table number of the procedure of tables " +
                                          std::to_string(10 * k) + "-" +
                                          std::to_string(10 * k + 9) +
                                          ", below the next procedure's first: both ladders "
                                          "send every table number to the procedure holding it"));
    }

    g.walks = {
        walkFor("EncodeTableStep", encoderWalk("EncodeTableStep", 7, 2)),
        walkFor("EncodeTableFirst", absolute(difference(encoderWalk("EncodeTableFirst/18", 18),
                                                        encoderWalk("EncodeTableFirst/30", 30)))),
        walkFor("EncodeTableUnit", encoderWalk("EncodeTableUnit", 52, 2)),
    };
    // Bound k of one coder's ladder, a walk of its own for the shared value.
    const auto ladder = [&g](const std::string& coder, Shape (*shapeOf)(int)) {
        for (int k = 0; k < kRungs; ++k) {
            WalkSpec w;
            w.walk = coder + "TableBound" + std::to_string(k);
            w.value = boundName(k);
            w.shape = shapeOf(k);
            g.walks.push_back(std::move(w));
        }
    };
    ladder("Encode", encoderBoundShape);
    g.walks.push_back(walkFor("DecodeTableStart", decoderStartShape()));
    g.walks.push_back(walkFor("DecodeTableUnit", decoderUnitShape()));
    ladder("Decode", decoderBoundShape);
    return g;
}

} // namespace constgen

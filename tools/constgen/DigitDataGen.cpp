// The digit data the walks read and the digit pools:
//   DigitSetA, DigitSetB (the member lengths are fixed),
//   DigitLadder, DigitLadderA, DigitLadderB,
//   the target values of DigitsShort, DigitsLong, DigitsLongAlt (their
//   scrambled stored sources are computed from these later),
//   the decoy pool and the planned values of DecoyDigitRun (planned so that
//   its start stays within 1..255 for every draw),
//   LongDigitPool.
//
// Every digit string holds each digit value about equally often (its length
// / 10, the remainder spread over distinct values), so every digit is well
// represented wherever a walk reads. DigitsLongAlt agrees with DigitsLong at
// exactly one position of each block of four (positions 1-1,000; 250 in all)
// and differs everywhere else: a walk that must give the same value on both
// sides of a core's AltTableStretch can read those positions.

#include "Generators.h"
#include "Rng.h"

#include <algorithm>

namespace constgen {
namespace {

constexpr std::array<int, 10> kSetALengths = {15, 15, 15, 15, 17, 17, 17, 16, 13, 14};
constexpr std::array<int, 10> kSetBLengths = {18, 19, 19, 17, 15, 17, 16, 16, 16, 17};
constexpr std::array<int, 9> kLongPoolPieces = {114, 119, 119, 119, 119, 119, 119, 119, 55};
constexpr int kAgreementBlock = 4;

// n digits, each value n / 10 times and n % 10 distinct values once more, shuffled.
std::u16string balancedDigits(size_t n, Rng& rng) {
    std::u16string values = u"0123456789";
    rng.shuffle(values);
    std::u16string s;
    for (size_t i = 0; i < n; ++i) {
        s += values[i % 10];
    }
    rng.shuffle(s);
    return s;
}

template <size_t N>
std::vector<std::u16string> split(const std::u16string& s, const std::array<int, N>& lengths) {
    std::vector<std::u16string> parts;
    size_t at = 0;
    for (int len : lengths) {
        parts.push_back(s.substr(at, len));
        at += len;
    }
    require(at == s.size(), "split: lengths do not cover the text");
    return parts;
}

// Eight strings of 1..8 digits, each beginning with a digit 1-9 (so a ladder
// string's value has as many digits as the string).
std::vector<std::u16string> ladder(Rng& rng) {
    std::vector<std::u16string> rungs;
    for (int len = 1; len <= 8; ++len) {
        std::u16string r(1, static_cast<char16_t>(u'1' + rng.below(9)));
        while (static_cast<int>(r.size()) < len) {
            r += static_cast<char16_t>(u'0' + rng.below(10));
        }
        rungs.push_back(r);
    }
    return rungs;
}

// DigitsLongAlt: equal to `longDigits` at one random position of each full
// block of four, different everywhere else, its digit counts balanced.
std::u16string alternate(const std::u16string& longDigits, Rng& rng) {
    const size_t n = longDigits.size();
    std::vector<bool> agree(n, false);
    for (size_t block = 0; block + kAgreementBlock <= n; block += kAgreementBlock) {
        agree[block + rng.below(kAgreementBlock)] = true;
    }
    // The balanced multiset, less the digits the agreeing positions take.
    std::u16string pool = balancedDigits(n, rng);
    std::u16string alt(n, u'?');
    for (size_t i = 0; i < n; ++i) {
        if (agree[i]) {
            alt[i] = longDigits[i];
            pool.erase(pool.find(longDigits[i]), 1);
        }
    }
    std::vector<size_t> free;
    for (size_t i = 0; i < n; ++i) {
        if (!agree[i]) {
            free.push_back(i);
        }
    }
    rng.shuffle(pool);
    for (size_t k = 0; k < free.size(); ++k) {
        alt[free[k]] = pool[k];
    }
    // Repair the free positions that agree by chance: swap with another free
    // position so that both differ afterwards.
    for (size_t p : free) {
        for (int attempt = 0; alt[p] == longDigits[p]; ++attempt) {
            require(attempt < 10000, "cannot separate DigitsLongAlt from DigitsLong");
            const size_t q = free[rng.below(free.size())];
            if (alt[q] != longDigits[p] && alt[p] != longDigits[q]) {
                std::swap(alt[p], alt[q]);
            }
        }
    }
    return alt;
}

std::string digitSetsHeader(const std::vector<std::u16string>& setA,
                            const std::vector<std::u16string>& setB,
                            const std::array<std::vector<std::u16string>, 3>& ladders) {
    std::string s = headerStart(
        "DigitDataGen.cpp",
        "The fixed digit texts the walks read besides the hidden digit strings: DigitSetA,\n"
        "DigitSetB and the ladders DigitLadder, DigitLadderA, DigitLadderB.",
        {"<array>", "<string_view>"});
    s +=
        comment("DigitSetA: members 1-10 (index 0-9) of 15, 15, 15, 15, 17, 17, 17, 16, 13 and 14\n"
                "digits, 154 in all.");
    s += viewArray("DigitSetA", setA) + "\n";
    s +=
        comment("DigitSetB: strings 1-10 (index 0-9) of 18, 19, 19, 17, 15, 17, 16, 16, 16 and 17\n"
                "digits, 170 in all.");
    s += viewArray("DigitSetB", setB) + "\n";
    s += comment(
        "The ladders: eight strings each, of 1 to 8 digits (index 0\n"
        "holds the one-digit string), each beginning with a digit 1-9. DigitLadder is read\n"
        "by SetKeyCode and TwoDigitCodes, DigitLadderA by KeyPiecesA, DigitLadderB by\n"
        "KeyPiecesB and SetKeyCode.");
    s += viewArray("DigitLadder", ladders[0]);
    s += viewArray("DigitLadderA", ladders[1]);
    s += viewArray("DigitLadderB", ladders[2]) + "\n";
    s += namespaceEnd();
    return s;
}

std::string targetsHeader(const std::u16string& shortDigits, const std::u16string& longDigits,
                          const std::u16string& altDigits, int agreements) {
    std::string s = headerStart(
        "DigitDataGen.cpp",
        "The target values of the hidden digit strings DigitsShort, DigitsLong and\n"
        "DigitsLongAlt.\n"
        "\n"
        "The program never stores these strings in plain: start-up builds them from scrambled\n"
        "sources, which constgen computes backwards from these targets. This header is for the\n"
        "generator's checks and the tests; program code reads the strings from StartupTables.",
        {"<cstdint>", "<string_view>"});
    s += comment("DigitsShort: 170 digits.");
    s += view("DigitsShortTarget", shortDigits) + "\n";
    s += comment("DigitsLong: 1,002 digits.");
    s += view("DigitsLongTarget", longDigits) + "\n";
    s += comment(
        "DigitsLongAlt: 1,002 digits. It agrees with DigitsLong at exactly one position of each\n"
        "block of four (positions 1-4, 5-8, …, 997-1,000) and nowhere else, so a walk that must\n"
        "give one value on both sides of a core's AltTableStretch can read those positions.");
    s += view("DigitsLongAltTarget", altDigits);
    s += "inline constexpr int32_t DigitsLongAltAgreements = " + std::to_string(agreements) +
         ";\n\n";
    s += namespaceEnd();
    return s;
}

struct DecoyPlan {
    int d1, d2, d3, d4, d5, d6, e1, e2;
    int lastStart() const { return d1 * d2 * d3 + d4 + d5 + d6 - 1; }
};

std::string poolsHeader(const std::u16string& decoy, const std::vector<std::u16string>& longPool,
                        const DecoyPlan& plan) {
    std::string s = headerStart("DigitDataGen.cpp",
                                "The stored digit pools of DecoyDigitRun and LongDigitPool, and\n"
                                "the planned walk values of DecoyDigitRun.",
                                {"<array>", "<string_view>"});
    s += comment("DecoyDigitRun's pool: 225 digits.");
    s += view("DecoyDigitPool", decoy) + "\n";
    s += comment(
        "LongDigitPool: 1,002 digits in which every digit value occurs, stored as nine pieces\n"
        "of 114, 119 (seven times) and 55 digits, joined in order at every call.");
    s += viewArray("LongDigitPoolPieces", longPool) + "\n";
    s += comment(
        "The values DecoyDigitRun's walks must give (walk digits 0-9): the start is\n"
        "Int((d1 × d2 × d3 + d4 + d5) × r + d6) for the random r in [0, 1), the length e1 × e2.\n"
        "For every draw r the start lies in 1..255 (d6 ≥ 1 and d1 × d2 × d3 + d4 + d5 + d6 - 1\n"
        "≤ 255), so DecoyDigitRun can never fail; here it also stays inside the pool (≤ 225).");
    s += "struct DecoyDigitRunPlan {\n    int d1, d2, d3, d4, d5, d6, e1, e2;\n};\n";
    s += "inline constexpr DecoyDigitRunPlan DecoyDigitRunValues = {";
    const char* separator = "";
    for (int v : {plan.d1, plan.d2, plan.d3, plan.d4, plan.d5, plan.d6, plan.e1, plan.e2}) {
        s += separator + std::to_string(v);
        separator = ", ";
    }
    s += "};\n";
    s +=
        "static_assert(DecoyDigitRunValues.d6 >= 1 &&\n"
        "              DecoyDigitRunValues.d1 * DecoyDigitRunValues.d2 * DecoyDigitRunValues.d3 +\n"
        "                      DecoyDigitRunValues.d4 + DecoyDigitRunValues.d5 +\n"
        "                      DecoyDigitRunValues.d6 - 1 <=\n"
        "                  255,\n"
        "              \"DecoyDigitRun's start must stay within 1..255 for every draw\");\n\n";
    s += namespaceEnd();
    return s;
}

} // namespace

void generateDigitData(Context& ctx) {
    // The digit sets and ladders.
    Rng sets = Rng::stream("DigitSets");
    const auto setA = split(balancedDigits(154, sets), kSetALengths);
    const auto setB = split(balancedDigits(170, sets), kSetBLengths);
    Rng ladders = Rng::stream("DigitLadders");
    std::array<std::vector<std::u16string>, 3> ladderSets = {ladder(ladders), ladder(ladders),
                                                             ladder(ladders)};
    // FormatCharNumbers takes the first digit of DigitLadder's three-digit
    // string as a term of its case divisor, which must come out at 3 (one case
    // per remainder, so every key length has its case): that digit is 1-3.
    char16_t& caseDigit = ladderSets[0][2][0];
    caseDigit = static_cast<char16_t>(u'1' + (caseDigit - u'1') % 3);
    ctx.out.add("runtime/generated/DigitSets.h", digitSetsHeader(setA, setB, ladderSets));
    ctx.digitSetA = setA;
    ctx.digitSetB = setB;
    ctx.ladders = ladderSets;

    // The hidden digit strings' targets.
    Rng hidden = Rng::stream("HiddenDigits");
    ctx.digitsShort = balancedDigits(170, hidden);
    ctx.digitsLong = balancedDigits(1002, hidden);
    ctx.digitsLongAlt = alternate(ctx.digitsLong, hidden);
    int agreements = 0;
    for (size_t i = 0; i < ctx.digitsLong.size(); ++i) {
        agreements += ctx.digitsLong[i] == ctx.digitsLongAlt[i];
    }
    require(agreements == 250, "DigitsLongAlt must agree with DigitsLong at 250 positions");
    ctx.out.add("tables/generated/HiddenDigitTargets.h",
                targetsHeader(ctx.digitsShort, ctx.digitsLong, ctx.digitsLongAlt, agreements));

    // The pools and DecoyDigitRun's plan.
    Rng pools = Rng::stream("DigitPools");
    const std::u16string decoy = balancedDigits(225, pools);
    const auto longPool = split(balancedDigits(1002, pools), kLongPoolPieces);
    DecoyPlan plan{};
    do {
        plan = {static_cast<int>(pools.range(1, 9)), static_cast<int>(pools.range(1, 9)),
                static_cast<int>(pools.range(1, 9)), static_cast<int>(pools.range(0, 9)),
                static_cast<int>(pools.range(0, 9)), static_cast<int>(pools.range(1, 9)),
                static_cast<int>(pools.range(1, 9)), static_cast<int>(pools.range(1, 9))};
    } while (plan.lastStart() > 225);
    ctx.out.add("tables/generated/DigitPools.h", poolsHeader(decoy, longPool, plan));
}

} // namespace constgen

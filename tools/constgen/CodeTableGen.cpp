// DigitPairCodeTables: the 200 digit-pair code tables 0-199 over CipherAlphabet.
//
// Table t is one list of 100 characters: character n is the one the code n
// ("00"-"99") stands for. Both directions of a table are read from that one
// list, so each is the exact inverse of the other. The rules the tables keep:
//   - every table is a permutation of CipherAlphabet (all 100 codes present,
//     every character once);
//   - no two tables are equal, and none follows from another, or from
//     CipherAlphabet's own (ascending) order, by a fixed rule: no shift, affine
//     map or reversal of the codes (table u[k] = table t[(a·k + b) mod 100]),
//     nor of the characters' places in CipherAlphabet;
//   - tables differ on nearly every code: two tables give the same character
//     for at most 7 codes, two of the tables 80-99 for at most 5.
// Tables are drawn one after another (Rng stream "DigitPairCodeTables") and a
// draw that breaks a rule against an earlier table is drawn again.

#include "Generators.h"
#include "Rng.h"

#include <algorithm>
#include <numeric>

namespace constgen {
namespace {

constexpr int kTables = 200;
constexpr int kCodes = 100;
constexpr int kMostAgreeing = 7;
constexpr int kMostAgreeingHigh = 5; // between two of the tables 80-99
constexpr int kHighFirst = 80;
constexpr int kHighLast = 99;

using Perm = std::vector<int>; // code -> place of its character in CipherAlphabet

int agreement(const Perm& p, const Perm& q) {
    int same = 0;
    for (int k = 0; k < kCodes; ++k) {
        same += p[k] == q[k];
    }
    return same;
}

// Whether q[k] = p[(a·k + b) mod 100] for every k, or q[k] = (a·p[k] + b) mod
// 100 for every k, for some a prime to 100 and some b.
bool affinelyRelated(const Perm& p, const Perm& q) {
    for (int a = 1; a < kCodes; ++a) {
        if (std::gcd(a, kCodes) != 1) {
            continue;
        }
        for (int b = 0; b < kCodes; ++b) {
            bool codes = true;
            bool places = true;
            for (int k = 0; k < kCodes && (codes || places); ++k) {
                codes = codes && q[k] == p[(a * k + b) % kCodes];
                places = places && q[k] == (a * p[k] + b) % kCodes;
            }
            if (codes || places) {
                return true;
            }
        }
    }
    return false;
}

std::string fitsAfter(const Perm& q, int t, const std::vector<Perm>& earlier) {
    Perm ascending(kCodes);
    std::iota(ascending.begin(), ascending.end(), 0);
    if (affinelyRelated(ascending, q)) {
        return "follows from CipherAlphabet's order";
    }
    const bool high = t >= kHighFirst && t <= kHighLast;
    for (int u = 0; u < static_cast<int>(earlier.size()); ++u) {
        const bool bothHigh = high && u >= kHighFirst && u <= kHighLast;
        if (agreement(earlier[u], q) > (bothHigh ? kMostAgreeingHigh : kMostAgreeing)) {
            return "agrees too often with table " + std::to_string(u);
        }
        if (affinelyRelated(earlier[u], q)) {
            return "follows from table " + std::to_string(u);
        }
    }
    return {};
}

} // namespace

void generateCodeTables(Context& ctx) {
    const std::u16string& alphabet = ctx.cipherAlphabet;
    require(alphabet.size() == kCodes, "CipherAlphabet must hold 100 characters");

    Rng rng = Rng::stream("DigitPairCodeTables");
    std::vector<Perm> tables;
    for (int t = 0; t < kTables; ++t) {
        Perm q(kCodes);
        std::iota(q.begin(), q.end(), 0);
        for (int draw = 0;; ++draw) {
            require(draw < 1000, "no draw of table " + std::to_string(t) + " keeps the rules");
            rng.shuffle(q);
            if (fitsAfter(q, t, tables).empty()) {
                break;
            }
        }
        tables.push_back(q);
    }

    std::vector<std::u16string> rows;
    for (const Perm& p : tables) {
        std::u16string row;
        for (int place : p) {
            row += alphabet[static_cast<size_t>(place)];
        }
        Perm sorted = p;
        std::sort(sorted.begin(), sorted.end());
        require(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end(),
                "a table repeats a character");
        rows.push_back(row);
    }

    std::string h = headerStart(
        "CodeTableGen.cpp",
        "DigitPairCodeTables: the 200 digit-pair code tables 0-199 over CipherAlphabet\n"
        "(codes/generated/CipherAlphabet.h).",
        {"<array>", "<string_view>"});
    h += comment(
        "DigitPairCodeTables[t][n] is the character the code n (\"00\"-\"99\") stands for under\n"
        "table t. Each table holds every character of CipherAlphabet once; the character-to-code\n"
        "direction is read from the same list. No two tables are equal or related by a shift, an\n"
        "affine map or a reversal of the codes or of the characters' places in CipherAlphabet,\n"
        "and none is so related to CipherAlphabet's own order. Two tables agree on at most 7\n"
        "codes, two of the tables 80-99 on at most 5.");
    h += "inline constexpr int DigitPairCodeTableCount = 200;\n";
    h += viewArray("DigitPairCodeTables", rows) + "\n" + namespaceEnd();
    ctx.out.add("codes/generated/DigitPairCodeTables.h", h);
}

} // namespace constgen

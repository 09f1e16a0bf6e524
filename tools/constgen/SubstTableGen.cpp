// SubstitutionTables: the 999 substitution tables of the pass drivers, each a
// permutation of CipherAlphabet, with its exact inverse.
//
// Table k is stored as the images of CipherAlphabet's characters in
// CipherAlphabet's (ascending) order: SubstForwardImages[k - 1][i] is the
// image of CipherAlphabet[i]; SubstInverseImages[k - 1][i] is the character
// whose image CipherAlphabet[i] is. The rules the tables keep:
//   - every table is a permutation of CipherAlphabet and its inverse is exact;
//   - no table is the identity or its own inverse, and none leaves more than
//     5 characters in place;
//   - no two tables are equal and none is the inverse of another, except that
//     table 959 is table 542, in both directions (the one repeated pair,
//     part of korimaru's ciphertext format like every table);
//   - no table follows from another, from another's inverse or from
//     CipherAlphabet's own order by a fixed rule: no shift, rotation,
//     reversal or other affine map of the places (u[k] = t[(a·k + b) mod 100])
//     nor of the images' places in CipherAlphabet (u[k] = (a·t[k] + b) mod
//     100), a prime to 100;
//   - each of the tables 850-913 sends some ASCII characters to half-width
//     katakana (and as many katakana to ASCII); among 850-870 and among
//     871-913 at least one table moves every character and at least one leaves
//     a few in place.
// Tables are drawn one after another (Rng stream "SubstitutionTables"); a draw
// that breaks a rule, alone or against an earlier table, is drawn again.

#include "Generators.h"
#include "Rng.h"

#include <algorithm>
#include <numeric>

namespace constgen {
namespace {

constexpr int kTables = 999;
constexpr int kSize = 100;
constexpr int kMostFixedPoints = 5;
constexpr int kTwinOf959 = 542;

using Perm = std::vector<int>; // place in CipherAlphabet -> place of its image

Perm inverseOf(const Perm& p) {
    Perm q(kSize);
    for (int i = 0; i < kSize; ++i) {
        q[static_cast<size_t>(p[static_cast<size_t>(i)])] = i;
    }
    return q;
}

int fixedPoints(const Perm& p) {
    int n = 0;
    for (int i = 0; i < kSize; ++i) {
        n += p[static_cast<size_t>(i)] == i;
    }
    return n;
}

bool isInvolution(const Perm& p) {
    for (int i = 0; i < kSize; ++i) {
        if (p[static_cast<size_t>(p[static_cast<size_t>(i)])] != i) {
            return false;
        }
    }
    return true;
}

int mod100(int v) {
    return ((v % kSize) + kSize) % kSize;
}

// Whether q[k] = p[(a·k + b) mod 100] for every k, or q[k] = (a·p[k] + b) mod
// 100 for every k, for some a prime to 100 and some b. For a given a the first
// place fixes b, so each a costs one comparison run (most end at once).
bool affinelyRelated(const Perm& p, const Perm& pInverse, const Perm& q) {
    auto at = [](const Perm& v, int i) { return v[static_cast<size_t>(i)]; };
    for (int a = 1; a < kSize; ++a) {
        if (std::gcd(a, kSize) != 1) {
            continue;
        }
        const int bPlaces = at(pInverse, at(q, 0)); // q[0] = p[b]
        const int bImages = mod100(at(q, 0) - a * at(p, 0));
        bool places = true;
        bool images = true;
        for (int k = 0; k < kSize && (places || images); ++k) {
            places = places && at(q, k) == at(p, mod100(a * k + bPlaces));
            images = images && at(q, k) == mod100(a * at(p, k) + bImages);
        }
        if (places || images) {
            return true;
        }
    }
    return false;
}

struct Drawn {
    Perm forward;
    Perm inverse;
};

// The rule a candidate breaks, alone or against the tables drawn before it;
// empty when it keeps them all.
std::string brokenRule(const Perm& q, const std::vector<Drawn>& earlier) {
    const Perm qInverse = inverseOf(q);
    if (fixedPoints(q) > kMostFixedPoints) {
        return "too many fixed points";
    }
    if (isInvolution(q)) { // the identity too
        return "its own inverse";
    }
    Perm ascending(kSize);
    std::iota(ascending.begin(), ascending.end(), 0);
    if (affinelyRelated(ascending, ascending, q)) {
        return "follows from CipherAlphabet's order";
    }
    for (const Drawn& d : earlier) {
        if (d.forward == q || d.forward == qInverse) {
            return "equals an earlier table or its inverse";
        }
        if (affinelyRelated(d.forward, d.inverse, q) || affinelyRelated(d.inverse, d.forward, q)) {
            return "follows from an earlier table";
        }
    }
    return {};
}

// Whether some ASCII character (the places before `kana`) has a katakana image.
bool mixesHalves(const Perm& p, int kana) {
    for (int i = 0; i < kana; ++i) {
        if (p[static_cast<size_t>(i)] >= kana) {
            return true;
        }
    }
    return false;
}

// What table k must be besides the general rules: 0 any, 1 a derangement, 2
// one with 1 to 5 fixed points. The first two tables of 850-870 and of 871-913
// carry the group rules.
int fixedPointRule(int k) {
    if (k == 850 || k == 871) {
        return 1;
    }
    if (k == 851 || k == 872) {
        return 2;
    }
    return 0;
}

} // namespace

void generateSubstTables(Context& ctx) {
    const std::u16string& alphabet = ctx.cipherAlphabet;
    require(alphabet.size() == kSize, "CipherAlphabet must hold 100 characters");
    const int kana = static_cast<int>(
        std::count_if(alphabet.begin(), alphabet.end(), [](char16_t c) { return c < 0x80; }));
    require(kana == 53, "CipherAlphabet must hold 53 ASCII characters, then 47 katakana");

    Rng rng = Rng::stream("SubstitutionTables");
    std::vector<Drawn> tables;
    for (int k = 1; k <= kTables; ++k) {
        if (k == 959) {
            tables.push_back(tables[kTwinOf959 - 1]);
            continue;
        }
        Perm q(kSize);
        std::iota(q.begin(), q.end(), 0);
        for (int draw = 0;; ++draw) {
            require(draw < 10000,
                    "no draw of substitution table " + std::to_string(k) + " keeps the rules");
            rng.shuffle(q);
            const int rule = fixedPointRule(k);
            if ((rule == 1 && fixedPoints(q) != 0) || (rule == 2 && fixedPoints(q) == 0)) {
                continue;
            }
            if (k >= 850 && k <= 913 && !mixesHalves(q, kana)) {
                continue;
            }
            // Table 959 repeats 542, so a table drawn after 542 is also kept
            // apart from 959, and one drawn before it by 542's own draw.
            if (brokenRule(q, tables).empty()) {
                break;
            }
        }
        tables.push_back({q, inverseOf(q)});
    }

    auto images = [&](const Perm& p) {
        std::u16string row;
        for (int place : p) {
            row += alphabet[static_cast<size_t>(place)];
        }
        return row;
    };
    std::vector<std::u16string> forward;
    std::vector<std::u16string> inverse;
    for (const Drawn& d : tables) {
        forward.push_back(images(d.forward));
        inverse.push_back(images(d.inverse));
    }

    std::string h = headerStart(
        "SubstTableGen.cpp",
        "SubstitutionTables: the 999 substitution tables of the pass drivers, each a permutation\n"
        "of CipherAlphabet (codes/generated/CipherAlphabet.h, repeated here as SubstAlphabet),\n"
        "forward and inverse.",
        {"<array>", "<cstdint>", "<string_view>"});
    h += comment("CipherAlphabet in its ascending order: the places the images below refer to.");
    h += "inline constexpr int32_t SubstTableCount = " + std::to_string(kTables) + ";\n";
    h += view("SubstAlphabet", alphabet) + "\n";
    h += comment(
        "SubstForwardImages[k - 1][i] is the image of SubstAlphabet[i] under table k;\n"
        "SubstInverseImages[k - 1][i] is the character whose image SubstAlphabet[i] is, so each\n"
        "inverse undoes its table exactly. No table is the identity or its own inverse or leaves\n"
        "more than 5 characters in place; no two are equal or inverse to each other (but table\n"
        "959 is table 542); none follows from another, another's inverse or SubstAlphabet's\n"
        "order by a shift, rotation, reversal or other affine map of the places or of the\n"
        "images. Each of the tables 850-913 sends some ASCII characters to katakana.");
    h += viewArray("SubstForwardImages", forward) + "\n";
    h += viewArray("SubstInverseImages", inverse) + "\n" + namespaceEnd();
    ctx.out.add("substitution/generated/SubstTables.h", h);
}

} // namespace constgen

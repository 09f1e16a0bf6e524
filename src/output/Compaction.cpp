#include "output/Compaction.h"

#include "output/generated/CompactionAlphabet.h"
#include "output/generated/CompactionTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace korimaru {

namespace {

// One procedure's share of the table: pairs `lo` to `hi` (1-based, both
// included), and where its message pumps stand.
struct Share {
    int32_t lo;
    int32_t hi;
    int32_t firstPumpStep; // after this step and every 42 more, before the last step
};
constexpr int32_t kPumpEvery = 42;
constexpr Share kCodesToKanji1{1, 1471, 43};
constexpr Share kCodesToKanji2{1472, CompactionTableSize, 42};
constexpr Share kKanjiToCodes1{1326, CompactionTableSize, 43};
constexpr Share kKanjiToCodes2{1, 1325, 42};

constexpr int32_t kAlphabet = CompactionAlphabetSize;

// 0-based place of `c` in the (ascending) CompactionAlphabet, or -1.
constexpr int32_t alphabetIndex(char16_t c) {
    const auto it = std::lower_bound(CompactionAlphabet.begin(), CompactionAlphabet.end(), c);
    return it != CompactionAlphabet.end() && *it == c
               ? static_cast<int32_t>(it - CompactionAlphabet.begin())
               : -1;
}

// The pair number (1-based) of every code, by the places of its two
// characters in CompactionAlphabet; 0 for two characters that form no code.
constexpr std::array<int16_t, kAlphabet * kAlphabet> buildCodePairs() {
    std::array<int16_t, kAlphabet * kAlphabet> pairs{};
    for (int32_t k = 0; k < CompactionTableSize; ++k) {
        const std::u16string_view code = CompactionTable[static_cast<std::size_t>(k)].code;
        const int32_t first = alphabetIndex(code[0]);
        const int32_t second = alphabetIndex(code[1]);
        if (code.size() != 2 || first < 0 || second < 0) {
            throw std::logic_error("a compaction code outside CompactionAlphabet");
        }
        pairs[static_cast<std::size_t>(first * kAlphabet + second)] = static_cast<int16_t>(k + 1);
    }
    return pairs;
}
constexpr auto kCodePairs = buildCodePairs();

// Every result character with its pair number, in ascending character order.
struct ResultPair {
    char16_t result;
    int16_t pair;
};
constexpr std::array<ResultPair, CompactionTableSize> buildResultPairs() {
    std::array<ResultPair, CompactionTableSize> results{};
    for (int32_t k = 0; k < CompactionTableSize; ++k) {
        results[static_cast<std::size_t>(k)] = {
            CompactionTable[static_cast<std::size_t>(k)].result.at(0), static_cast<int16_t>(k + 1)};
    }
    std::sort(results.begin(), results.end(),
              [](const ResultPair& a, const ResultPair& b) { return a.result < b.result; });
    return results;
}
constexpr auto kResultPairs = buildResultPairs();

// The pair whose code stands at text[i], text[i + 1]; 0 for none.
int32_t pairAt(const Text& text, std::size_t i) {
    const int32_t first = alphabetIndex(text[i]);
    const int32_t second = alphabetIndex(text[i + 1]);
    return first < 0 || second < 0
               ? 0
               : kCodePairs[static_cast<std::size_t>(first * kAlphabet + second)];
}

// The pair whose result is `c`; 0 for none.
int32_t pairOfResult(char16_t c) {
    const auto it = std::lower_bound(kResultPairs.begin(), kResultPairs.end(), c,
                                     [](const ResultPair& p, char16_t v) { return p.result < v; });
    return it != kResultPairs.end() && it->result == c ? it->pair : 0;
}

// The message pumps of one procedure: one before its first step, one after
// every 42nd step from `firstPumpStep` on, none after its last step.
void pumpLikeTheSteps(UiPort& ui, const Share& share) {
    ui.pumpMessages();
    const int32_t steps = share.hi - share.lo + 1;
    for (int32_t step = share.firstPumpStep; step < steps; step += kPumpEvery) {
        ui.pumpMessages();
    }
}

// The pairs of `share` replaced one after another in ascending order, each
// replacing every occurrence of its code. A replacement puts a result
// character, which stands in no code, where its code stood, so it never makes
// a new occurrence of any code: two neighbouring characters become a result
// exactly when their pair comes before the pairs that would take either of
// them away. Taking the found codes in pair order gives that in one pass.
Text codesToResults(const Text& text, const Share& share) {
    if (text.size() < 2) {
        return text;
    }
    std::vector<int16_t> pairs(text.size() - 1, 0);
    std::vector<uint32_t> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const int32_t k = pairAt(text, i);
        if (k >= share.lo && k <= share.hi) {
            pairs[i] = static_cast<int16_t>(k);
            found.push_back(static_cast<uint32_t>(i));
        }
    }
    std::sort(found.begin(), found.end(), [&](uint32_t a, uint32_t b) {
        return pairs[a] != pairs[b] ? pairs[a] < pairs[b] : a < b;
    });
    std::vector<bool> taken(text.size(), false);
    std::vector<bool> replacedAt(text.size(), false);
    for (uint32_t i : found) {
        if (!taken[i] && !taken[i + 1]) {
            taken[i] = taken[i + 1] = true;
            replacedAt[i] = true;
        }
    }
    Text result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (replacedAt[i]) {
            result += CompactionTable[static_cast<std::size_t>(pairs[i] - 1)].result;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The pairs of `share` undone in descending order. Each result character is
// one pair's alone and the codes written back hold no result character, so
// every result character of the share simply becomes its code.
Text resultsToCodes(const Text& text, const Share& share) {
    Text result;
    result.reserve(text.size() * 2);
    for (char16_t c : text) {
        const int32_t k = pairOfResult(c);
        if (k >= share.lo && k <= share.hi) {
            result += CompactionTable[static_cast<std::size_t>(k - 1)].code;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

Text CodesToKanji1(Session&, UiPort& ui, const Text& text) {
    pumpLikeTheSteps(ui, kCodesToKanji1);
    return codesToResults(text, kCodesToKanji1);
}

Text CodesToKanji2(Session&, UiPort& ui, const Text& text) {
    pumpLikeTheSteps(ui, kCodesToKanji2);
    return codesToResults(text, kCodesToKanji2);
}

Text KanjiToCodes1(Session&, UiPort& ui, const Text& text) {
    pumpLikeTheSteps(ui, kKanjiToCodes1);
    return resultsToCodes(text, kKanjiToCodes1);
}

Text KanjiToCodes2(Session&, UiPort& ui, const Text& text) {
    pumpLikeTheSteps(ui, kKanjiToCodes2);
    return resultsToCodes(text, kKanjiToCodes2);
}

} // namespace korimaru

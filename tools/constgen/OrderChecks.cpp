/*
 * Measures how closely one order of a character set follows another and how unevenly character
 * classes lie along an order; both results are plain numbers, left to the caller to hold against a
 * limit.
 */
#include "OrderChecks.h"

#include "CharClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace constgen {

int largestLagCoincidence(std::u16string_view order, std::u16string_view other) {
    const size_t n = order.size();
    if (other.size() != n) {
        throw std::logic_error("largestLagCoincidence: different sizes");
    }
    // Indexed by code unit, hence 65536 slots; -1 marks a character missing from the other order.
    std::vector<int> posInOther(65536, -1);
    for (size_t i = 0; i < n; ++i) {
        posInOther[other[i]] = static_cast<int>(i);
    }
    std::vector<int> f(n);
    for (size_t i = 0; i < n; ++i) {
        f[i] = posInOther[order[i]];
        if (f[i] < 0) {
            throw std::logic_error("largestLagCoincidence: not one set");
        }
    }
    int largest = 0;
    std::vector<int> counts(n);
    for (int lag = 1; lag <= kMaxLag; ++lag) {
        std::fill(counts.begin(), counts.end(), 0);
        for (size_t i = 0; i + lag < n; ++i) {
            // Adding n first keeps the remainder non-negative: with n = 10, a step from 7 to 4
            // counts as 7.
            const int d = (f[i + lag] - f[i] + static_cast<int>(n)) % static_cast<int>(n);
            largest = std::max(largest, ++counts[d]);
        }
    }
    return largest;
}

double classSpreadExcess(std::u16string_view order) {
    std::array<int, kCharClassCount + 1> total{};
    for (char16_t c : order) {
        total[static_cast<int>(classify(c))]++;
    }
    double largest = -1e9;
    const size_t n = order.size();
    for (size_t part = 0; part < 10; ++part) {
        std::array<int, kCharClassCount + 1> count{};
        // Each tenth ends where the next begins, so no position is skipped or counted twice even
        // when n is not a multiple of 10.
        for (size_t i = n * part / 10; i < n * (part + 1) / 10; ++i) {
            count[static_cast<int>(classify(order[i]))]++;
        }
        for (int k = 0; k <= kCharClassCount; ++k) {
            const double share = total[k] / 10.0;
            // With a share of 100, a count of 105 gives 5 - 2 = 3.
            largest = std::max(largest, std::fabs(count[k] - share) - share / 50);
        }
    }
    return largest;
}

} // namespace constgen

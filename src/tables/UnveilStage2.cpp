#include "tables/UnveilStage2.h"

#include "runtime/Number.h"

#include <array>
#include <cmath>
#include <optional>

namespace korimaru {

namespace {

// The final forms of the ten cases (d the walk's digit, k its constant).
double caseValueOf(int c, double d, double k) {
    switch (c) {
    case 0: // case 1
    case 1: // case 2
    case 8: // case 9
        return d + k;
    case 3: // case 4
        return std::fabs(d - k);
    case 4: // case 5
    case 6: // case 7
        return k * d;
    default: // cases 3, 6, 8, 10
        return d - k;
    }
}

double outputOf(int c, double d, double k) {
    switch (c) {
    case 0: // case 1
    case 3: // case 4
        return d - k;
    case 1: // case 2
    case 2: // case 3
        return std::fabs(d - k);
    case 6: // case 7
        return 2 * d;
    case 8: // case 9
        return k * d;
    default: // cases 5, 6, 8, 10
        return d + k;
    }
}

} // namespace

Text UnveilStage2(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage2Walks& walks) {
    const Text T = text;
    const Text K = key;
    const auto digit = [&K](const KeyValue& q) { return keyWalkDigit(q.walk, K); };
    Text result;
    const int32_t n = len(T);

    // The walks read only the key, so each value is computed the first time a
    // round needs it and kept (the same values and the same first error as
    // computing it afresh in every round).
    std::optional<int32_t> pieceLength;
    std::array<std::optional<double>, 10> caseValue;
    std::array<std::optional<double>, 10> output;

    int32_t i = toInt32(std::fabs(digit(walks.start) - walks.start.k));
    while (i <= n) {
        ui.pumpMessages();
        if (!pieceLength) {
            pieceLength = toInt32(std::fabs(digit(walks.pieceLength) - walks.pieceLength.k));
        }
        const CharSlot field(mid(T, i, *pieceLength));
        const double c = readNumber(field.text()); // a blank or a non-digit reads 0
        for (int k = 0; k < 10; ++k) {
            if (!caseValue[k]) {
                const KeyValue& q = walks.caseValue[k];
                caseValue[k] = caseValueOf(k, digit(q), q.k);
            }
            if (*caseValue[k] == c) {
                if (!output[k]) {
                    const KeyValue& q = walks.output[k];
                    output[k] = outputOf(k, digit(q), q.k);
                }
                result += numberText(*output[k]);
                break;
            }
        }
        if (s.QuitRequested) {
            return {};
        }
        i = addInt32(i, 1);
    }
    return result;
}

} // namespace korimaru

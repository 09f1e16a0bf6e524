#include "tables/DigitPools.h"

#include "runtime/Number.h"
#include "tables/generated/DecoyRunWalks.h"
#include "tables/generated/DigitPools.h"

namespace korimaru {

Text LongDigitPool(const Text&) {
    return joined(LongDigitPoolPieces);
}

Text DecoyDigitRun(Session& s, const Text&, double r) {
    const double a = s.walk(kWalkDecoyRunA);
    const double b = s.walk(kWalkDecoyRunB);
    const double c = s.walk(kWalkDecoyRunC);
    const double d = s.walk(kWalkDecoyRunD);
    const double e = s.walk(kWalkDecoyRunE);
    const double f = s.walk(kWalkDecoyRunF);
    const double g = s.walk(kWalkDecoyRunG);
    const double h = s.walk(kWalkDecoyRunH);
    const uint8_t start = toByte(intFloor(checkFinite((a * b * c + d + e) * r + f)));
    return mid(DecoyDigitPool, start, toInt32(g * h));
}

void decoyWarmUp(Session& s, UiPort& ui) {
    constexpr int kRounds = 12;
    constexpr int kDraws = 10;
    for (int round = 0; round < kRounds; ++round) {
        ui.pumpMessages();
        for (int k = 0; k < kDraws; ++k) {
            (void)DecoyDigitRun(s, Text(),
                                static_cast<double>(round * kDraws + k) /
                                    static_cast<double>(kRounds * kDraws));
        }
    }
}

} // namespace korimaru

/*
 * Joins the stored long digit pool on demand, and cuts throwaway runs out of the decoy pool,
 * placed by eight walk digits and the caller's draw.
 */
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

void decoyWarmUp(Session& s, UiPort& ui, int32_t rounds) {
    constexpr int32_t kDraws = 10;
    // The default 12 rounds make 120 draws, so r runs from 0/120 to 119/120 and stays below 1, as
    // DecoyDigitRun needs. With rounds at 0 the loop body never runs, so nothing is divided by 0.
    const double draws = static_cast<double>(rounds) * kDraws;
    for (int32_t round = 0; round < rounds; ++round) {
        ui.pumpMessages();
        for (int32_t k = 0; k < kDraws; ++k) {
            (void)DecoyDigitRun(s, Text(), static_cast<double>(round * kDraws + k) / draws);
        }
    }
}

} // namespace korimaru

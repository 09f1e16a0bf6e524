#include "runtime/PumpRounds.h"

#include "runtime/Check.h"

namespace korimaru {

namespace {

int64_t passed(UiPort& ui, int64_t count) {
    const int64_t n = ui.passPumpPoints(count);
    KORIMARU_CHECK(n >= 1 && n <= count, "a window passed no pump point, or more than asked");
    return n;
}

} // namespace

int64_t pumpRounds(Session& s, UiPort& ui, int64_t done, int64_t rounds, int64_t testEvery) {
    KORIMARU_CHECK(testEvery >= 1, "pumpRounds: stop tests every round or every n-th");
    while (done < rounds) {
        if (s.stopRequested()) {
            // The loop notices the flag at its next test: up to there it still
            // passes its pump points (handlers may run in them, as they would).
            const int64_t nextTest = (done + testEvery - 1) / testEvery * testEvery;
            const int64_t end = nextTest < rounds ? nextTest : rounds;
            while (done < end) {
                done += passed(ui, end - done);
            }
            return done;
        }
        // Until a real pump no flag can change, so no test can end the loop:
        // pass everything up to the next real pump at once.
        done += passed(ui, rounds - done);
    }
    return done;
}

void passPumps(UiPort& ui, int64_t count) {
    while (count > 0) {
        count -= passed(ui, count);
    }
}

} // namespace korimaru

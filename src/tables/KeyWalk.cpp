/*
 * Runs a walk program with the key as the one source set, and counts a program's Read ops without
 * running it.
 */
#include "tables/KeyWalk.h"

namespace korimaru {

double keyWalkDigit(KeyWalk walk, TextView key) {
    WalkSources sources;
    sources.set(WalkSource::Key, key);
    return evaluateWalk(walk, sources);
}

int keyWalkReads(KeyWalk walk) {
    int reads = 0;
    for (const WalkOp& op : walk) {
        reads += op.code == WalkOpCode::Read;
    }
    return reads;
}

} // namespace korimaru

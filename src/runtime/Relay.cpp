#include "runtime/Relay.h"

// The link procedures of the relay engine. Every call of plainLink,
// reversingLink or jumpLink is one link and keeps its own frame on the stack
// while the links below it run:
//
//  - the procedures are `noipa`: never inlined into one another (which would
//    fold several links into one frame), never cloned or split (so a test can
//    find every link's frame by the procedure's address);
//  - a compiler barrier after the call below keeps that call out of tail
//    position, so the compiler cannot turn the recursion into a loop or a jump.
//
// The barrier is an empty asm statement: it emits no instruction.

// GCC: noipa (no inlining, cloning or other interprocedural change). Clang has
// no noipa; noinline and no tail calls do the same for these procedures.
#if defined(__clang__)
#define KORIMARU_RELAY_LINK __attribute__((noinline, disable_tail_calls))
#else
#define KORIMARU_RELAY_LINK __attribute__((noipa))
#endif

namespace korimaru::detail {

namespace {

// Keeps the call before it from being a tail call (and the chain from being
// turned into a loop): the compiler must come back to this frame afterwards.
inline void stayInFrame(const void* result) {
    asm volatile("" : : "r"(result) : "memory");
}

inline void stayInFrame() {
    asm volatile("" : : : "memory");
}

inline bool reverses(const TextRelayRun& run, int32_t k) {
    return k == run.firstReversing || k == run.secondReversing;
}

// Calls what lies below link k: link k + 1, or the worker when k is the
// bottom link.
[[gnu::always_inline]] inline Text callBelow(const TextRelayRun& run, int32_t k, const Text& text) {
    if (k == run.links) {
        return run.invoke(run.worker, text);
    }
    return reverses(run, k + 1) ? reversingLink(run, k + 1, text) : plainLink(run, k + 1, text);
}

} // namespace

Text enterTextRelay(const TextRelayRun& run, const Text& text) {
    return reverses(run, 1) ? reversingLink(run, 1, text) : plainLink(run, 1, text);
}

KORIMARU_RELAY_LINK Text plainLink(const TextRelayRun& run, int32_t k, const Text& text) {
    Text result = callBelow(run, k, text);
    stayInFrame(&result);
    return result;
}

KORIMARU_RELAY_LINK Text reversingLink(const TextRelayRun& run, int32_t k, const Text& text) {
    const Text copy = reversed(text);
    Text result = callBelow(run, k, copy);
    stayInFrame(&result);
    return result;
}

void enterJumpRelay(const JumpRelayRun& run) {
    jumpLink(run, 1);
}

KORIMARU_RELAY_LINK void jumpLink(const JumpRelayRun& run, int32_t k) {
    if (k == run.relays) {
        run.invoke(run.worker);
    } else {
        jumpLink(run, k + 1);
    }
    stayInFrame();
}

} // namespace korimaru::detail

#pragma once

// The relay engine: one way to make every relay chain of the cipher (the core
// chains, the key-code setup's chains, the worker chains and the pass chains).
//
// A relay chain is a fixed run of pass-through links between a caller and one
// worker. A chain of N links runs as N real nested calls on the caller's stack
// (link 1, the head, calls link 2, ..., link N, the bottom link, calls the
// worker): the depth is part of the required behaviour, so the links are never
// folded into a loop. Three kinds:
//
//  - plain: every link hands on the very text reference it received and
//    returns the result of the link below it unchanged, so the worker receives
//    the caller's own text (the worker chains and the pass chains);
//  - reversing: exactly two links, named by the chain, hand on a reversed copy
//    instead; the two reversals cancel code unit for code unit, so the worker
//    still receives a text equal to the caller's (the core chains and the
//    key-code setup's text chains);
//  - jump: no text goes down and the worker takes no text (a void or
//    value-returning worker, e.g. the key-code setup).
//
// No link tests a flag, lets the window process messages, traps or raises an
// error, or touches shared state: a RuntimeError (or any exception) raised by
// the worker passes up through every link unchanged, each link releasing only
// what it holds. Frames are small: links take the text by const reference and
// return the result by value (moved up, never copied); only a reversing link
// holds a text of its own, its reversed copy.
//
// Links are counted from the head (link 1 is the head, link N the bottom link).
// Some chains are described from the bottom link up: their link k is link
// N + 1 - k here.
//
// The named heads (`RelayEncodeText`, `RelayKeyDigitString`, ...) are built on
// top of this engine beside their workers, each with its chain's shape as a constant:
//
//     inline constexpr RelayChain RelayEncodeTextChain = RelayChain::reversing(1000, 1, 1000);
//     Text RelayEncodeText(Session& s, const Text& text) {
//         return relay(RelayEncodeTextChain, text, [&](const Text& t) { return EncodeText(s, t);
//         });
//     }
//
// The engine holds no state: any number of chains may run at once, on any
// threads, and a worker may itself enter further chains (the two jump chains
// of the key-code setup share their last two relays: each head's worker enters
// the shared 2-relay chain, whose worker is SetKeyCode).
//
// Depth and cost: a call keeps exactly N link frames (detail::plainLink,
// detail::reversingLink or detail::jumpLink) alive between the head's caller
// and the worker's own frame: 16 bytes a link in an optimised build, about 100
// with the sanitizers, some 1.5 ns a link. tests/unit/relay_test.cpp counts
// the frames on the real stack and runs 2,100 links with a message pump and a
// modal box on top on the main thread.

#include "runtime/Text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace korimaru {

// The shape of a text relay chain: its number of links and which two links, if
// any, hand on a reversed copy. A shape is a constant of the cipher: build it
// in a constant expression and a wrong shape fails to compile; built at run
// time, a wrong shape throws std::invalid_argument.
class RelayChain {
public:
    // The longest chain the engine accepts. The cipher's longest has
    // 1,999 links; the bound only stops a mistyped length from exhausting the
    // stack.
    static constexpr int32_t kMaxLinks = 4096;

    // A plain chain of `links` links (1 to kMaxLinks).
    static constexpr RelayChain plain(int32_t links) { return RelayChain(links, 0, 0); }

    // A reversing chain of `links` links in which the two links `first` and
    // `second` (counted from the head, different, in any order, each within
    // 1..links) hand on a reversed copy of their text.
    static constexpr RelayChain reversing(int32_t links, int32_t first, int32_t second) {
        if (first < 1 || second < 1 || first == second) {
            throw std::invalid_argument(
                "RelayChain: the two reversing links must be two different links");
        }
        return RelayChain(links, first < second ? first : second, first < second ? second : first);
    }

    constexpr int32_t links() const { return links_; }
    constexpr bool isReversing() const { return firstReversing_ != 0; }
    // The reversing links in ascending order; 0 for a plain chain.
    constexpr int32_t firstReversing() const { return firstReversing_; }
    constexpr int32_t secondReversing() const { return secondReversing_; }
    // Whether link k (counted from the head) hands on a reversed copy.
    constexpr bool reverses(int32_t k) const {
        return k != 0 && (k == firstReversing_ || k == secondReversing_);
    }

    friend constexpr bool operator==(const RelayChain&, const RelayChain&) = default;

private:
    constexpr RelayChain(int32_t links, int32_t first, int32_t second)
        : links_(links), firstReversing_(first), secondReversing_(second) {
        if (links < 1 || links > kMaxLinks) {
            throw std::invalid_argument("RelayChain: a chain has 1 to kMaxLinks links");
        }
        if (second > links) {
            throw std::invalid_argument("RelayChain: a reversing link lies beyond the bottom link");
        }
    }

    int32_t links_;
    int32_t firstReversing_;
    int32_t secondReversing_;
};

// The shape of a jump-relay chain: `relays` relays, no text.
class JumpRelayChain {
public:
    explicit constexpr JumpRelayChain(int32_t relays) : relays_(relays) {
        if (relays < 1 || relays > RelayChain::kMaxLinks) {
            throw std::invalid_argument("JumpRelayChain: a chain has 1 to kMaxLinks relays");
        }
    }
    constexpr int32_t relays() const { return relays_; }
    friend constexpr bool operator==(const JumpRelayChain&, const JumpRelayChain&) = default;

private:
    int32_t relays_;
};

namespace detail {

// What every link of one run of a text chain reads: the shape and the worker,
// type-erased so that one set of link procedures serves every chain.
struct TextRelayRun {
    int32_t links;
    int32_t firstReversing;  // 0: none
    int32_t secondReversing; // 0: none
    Text (*invoke)(void* worker, const Text& text);
    void* worker;
};

struct JumpRelayRun {
    int32_t relays;
    void (*invoke)(void* worker);
    void* worker;
};

// The link procedures (Relay.cpp). Each call is one link: it hands `text` (or,
// for a reversing link, its reversed copy) to link k + 1, or to the worker when
// k is the bottom link, and returns what comes back.
Text enterTextRelay(const TextRelayRun& run, const Text& text);
Text plainLink(const TextRelayRun& run, int32_t k, const Text& text);
Text reversingLink(const TextRelayRun& run, int32_t k, const Text& text);
void enterJumpRelay(const JumpRelayRun& run);
void jumpLink(const JumpRelayRun& run, int32_t k);

template <class W> void* erase(W& worker) {
    return const_cast<void*>(static_cast<const void*>(std::addressof(worker)));
}

template <class W> Text invokeTextWorker(void* worker, const Text& text) {
    return (*static_cast<W*>(worker))(text);
}

template <class W> void invokeVoidJumpWorker(void* worker) {
    (*static_cast<W*>(worker))();
}

template <class W, class R> struct ValueJumpWorker {
    W* worker;
    std::optional<R>* result;
};

template <class W, class R> void invokeValueJumpWorker(void* state) {
    auto* s = static_cast<ValueJumpWorker<W, R>*>(state);
    s->result->emplace((*s->worker)());
}

} // namespace detail

// Runs `text` down a text relay chain of the given shape into `worker` and
// returns the worker's result, unchanged. The worker is any callable taking the
// working text (const Text&) and returning Text; it is called exactly once, at
// the bottom of the chain, with the caller's own text (plain chain) or a text
// equal to it (reversing chain). A worker whose result is not text (the
// variant and 16-bit bottom links of the worker chains) is wrapped by its head
// in a callable that converts.
template <class Worker> Text relay(const RelayChain& chain, const Text& text, Worker&& worker) {
    using W = std::remove_reference_t<Worker>;
    static_assert(std::is_invocable_v<W&, const Text&>,
                  "a relay worker takes the working text as const Text&");
    static_assert(std::is_same_v<std::invoke_result_t<W&, const Text&>, Text>,
                  "a relay worker returns Text");
    const detail::TextRelayRun run{chain.links(), chain.firstReversing(), chain.secondReversing(),
                                   &detail::invokeTextWorker<W>, detail::erase(worker)};
    return detail::enterTextRelay(run, text);
}

// Runs a jump-relay chain of the given shape into `worker`, which takes no
// argument, and returns what the worker returns (nothing for a void worker).
template <class Worker> decltype(auto) jumpRelay(const JumpRelayChain& chain, Worker&& worker) {
    using W = std::remove_reference_t<Worker>;
    static_assert(std::is_invocable_v<W&>, "a jump-relay worker takes no argument");
    using R = std::invoke_result_t<W&>;
    static_assert(!std::is_reference_v<R>, "a jump-relay worker returns a value or nothing");
    if constexpr (std::is_void_v<R>) {
        const detail::JumpRelayRun run{chain.relays(), &detail::invokeVoidJumpWorker<W>,
                                       detail::erase(worker)};
        detail::enterJumpRelay(run);
    } else {
        std::optional<R> result;
        detail::ValueJumpWorker<W, R> state{std::addressof(worker), &result};
        const detail::JumpRelayRun run{chain.relays(), &detail::invokeValueJumpWorker<W, R>,
                                       &state};
        detail::enterJumpRelay(run);
        return R(std::move(*result));
    }
}

} // namespace korimaru

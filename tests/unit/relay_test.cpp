// The relay engine (src/runtime/Relay.h): what holds for every relay chain of
// the cipher.
//
// The depth of a chain is checked on the real stack: the worker walks the call
// stack (_Unwind_Backtrace) and counts the frames of the engine's link
// procedures, so a chain folded into a loop or into fewer frames fails.

#include "runtime/Number.h"
#include "runtime/Relay.h"
#include "runtime/RuntimeError.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>
#include <utility>
#include <vector>

namespace korimaru {
namespace {

// ---- Looking at the stack ----------------------------------------------------

struct FrameCount {
    int plainLinks = 0;
    int reversingLinks = 0;
    int jumpLinks = 0;
    int all = 0;
    int textLinks() const { return plainLinks + reversingLinks; }
};

_Unwind_Reason_Code countFrame(_Unwind_Context* context, void* arg) {
    auto* count = static_cast<FrameCount*>(arg);
    const auto start = static_cast<uintptr_t>(_Unwind_GetRegionStart(context));
    if (start == reinterpret_cast<uintptr_t>(&detail::plainLink)) {
        ++count->plainLinks;
    } else if (start == reinterpret_cast<uintptr_t>(&detail::reversingLink)) {
        ++count->reversingLinks;
    } else if (start == reinterpret_cast<uintptr_t>(&detail::jumpLink)) {
        ++count->jumpLinks;
    }
    ++count->all;
    return _URC_NO_REASON;
}

// The link frames on the stack right now, counted from the caller of this
// function up to main.
[[gnu::noinline]] FrameCount countFrames() {
    FrameCount count;
    _Unwind_Backtrace(&countFrame, &count);
    return count;
}

[[gnu::noinline]] uintptr_t stackPosition() {
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

bool onMainThread() {
    return syscall(SYS_gettid) == getpid();
}

// ---- Texts ---------------------------------------------------------------------

const Text kLong =
    u"暗号化する文字列\r\nAbc 123 ｱｲｳ　ＡＢＣ！ this text is longer than any small buffer";

const std::vector<Text>& sampleTexts() {
    static const std::vector<Text> texts = {
        u"",
        u"a",
        u"ab",
        u"漢字かなカナ",
        u"a\r\nb\rc\nd",
        u"\U0001F600x\U00020BB7",    // surrogate pairs
        u"e\u0301o\u0308",           // combining marks
        u"\uFFFF\u8000\u0000\u7FFF", // extreme code units, a NUL inside
        kLong,
    };
    return texts;
}

// ---- Plain chains --------------------------------------------------------------

TEST(RelayChain, ShapesAreCheckedAndNormalised) {
    constexpr RelayChain plain = RelayChain::plain(19);
    static_assert(plain.links() == 19 && !plain.isReversing() && !plain.reverses(1));
    constexpr RelayChain core = RelayChain::reversing(1000, 1000, 1);
    static_assert(core.firstReversing() == 1 && core.secondReversing() == 1000);
    static_assert(core.reverses(1) && core.reverses(1000) && !core.reverses(2));
    static_assert(RelayChain::reversing(10, 2, 10) == RelayChain::reversing(10, 10, 2));
    EXPECT_THROW(RelayChain::plain(0), std::invalid_argument);
    EXPECT_THROW(RelayChain::plain(RelayChain::kMaxLinks + 1), std::invalid_argument);
    EXPECT_THROW(RelayChain::reversing(10, 3, 3), std::invalid_argument);
    EXPECT_THROW(RelayChain::reversing(10, 0, 3), std::invalid_argument);
    EXPECT_THROW(RelayChain::reversing(10, 3, 11), std::invalid_argument);
    EXPECT_THROW(JumpRelayChain(0), std::invalid_argument);
    EXPECT_NO_THROW(RelayChain::reversing(2, 1, 2));
    EXPECT_NO_THROW(RelayChain::plain(1));
}

TEST(RelayChain, PlainChainHandsTheCallersOwnTextToTheWorker) {
    for (int32_t links : {1, 2, 19, 49, 199, 999, 1999}) {
        for (const Text& sample : sampleTexts()) {
            Text callers = sample;
            int calls = 0;
            const Text result = relay(RelayChain::plain(links), callers, [&](const Text& t) {
                ++calls;
                EXPECT_EQ(&t, &callers) << "the worker gets the caller's variable itself";
                return u"<" + t + u">";
            });
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(result, u"<" + sample + u">") << links << " links";
            EXPECT_EQ(callers, sample);
        }
    }
}

TEST(RelayChain, ResultComesBackUnchangedWithoutACopy) {
    for (const RelayChain chain : {RelayChain::plain(1999), RelayChain::reversing(1000, 1, 1000)}) {
        const char16_t* made = nullptr;
        const Text result = relay(chain, kLong, [&](const Text&) {
            Text r = kLong + kLong;
            made = r.data();
            return r;
        });
        EXPECT_EQ(result, kLong + kLong);
        EXPECT_EQ(result.data(), made) << "the worker's text is moved up, never copied";
    }
}

TEST(RelayChain, EmptyResultIsPassedUpLikeAnyOther) {
    const Text result = relay(RelayChain::plain(199), kLong, [](const Text&) { return Text(); });
    EXPECT_TRUE(result.empty());
}

TEST(RelayChain, WorkerSeesExactlyNLinkFramesBelowIt) {
    const FrameCount outside = countFrames();
    ASSERT_EQ(outside.textLinks(), 0);
    for (int32_t links : {1, 2, 3, 10, 19, 49, 199, 999, 1000, 1999, 2100}) {
        FrameCount seen;
        const uintptr_t top = stackPosition();
        uintptr_t bottom = 0;
        relay(RelayChain::plain(links), kLong, [&](const Text& t) {
            seen = countFrames();
            bottom = stackPosition();
            return t;
        });
        EXPECT_EQ(seen.plainLinks, links);
        EXPECT_EQ(seen.reversingLinks, 0);
        // Real nested calls: each link keeps at least a return address and
        // the 16-byte alignment on the stack.
        ASSERT_GT(top, bottom);
        EXPECT_GE(top - bottom, static_cast<uintptr_t>(links) * 16) << links << " links";
    }
}

TEST(RelayChain, StopFlagsAreNotLookedAt) {
    // No link tests AbortOrError or QuitRequested: a call made while they are
    // set still runs down every link and into the worker.
    Session s;
    s.AbortOrError = true;
    s.QuitRequested = true;
    int calls = 0;
    FrameCount seen;
    const Text result = relay(RelayChain::reversing(1000, 1, 1000), u"x", [&](const Text&) {
        ++calls;
        seen = countFrames();
        return s.stopRequested() ? Text() : Text(u"worked");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.textLinks(), 1000);
    EXPECT_EQ(result, u"");
    EXPECT_TRUE(s.AbortOrError);
    EXPECT_TRUE(s.QuitRequested);
}

// ---- Reversing chains ------------------------------------------------------------

void expectReversingChain(int32_t links, int32_t first, int32_t second) {
    SCOPED_TRACE(std::to_string(links) + " links reversing at " + std::to_string(first) + " and " +
                 std::to_string(second));
    const RelayChain chain = RelayChain::reversing(links, first, second);
    for (const Text& sample : sampleTexts()) {
        Text callers = sample;
        int calls = 0;
        FrameCount seen;
        const Text result = relay(chain, callers, [&](const Text& t) {
            ++calls;
            seen = countFrames();
            EXPECT_EQ(t, sample) << "the worker receives the caller's text";
            EXPECT_NE(&t, &callers) << "a reversing chain hands the worker a copy";
            EXPECT_EQ(callers, sample) << "the caller's variable is untouched meanwhile";
            return t + u"|";
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(result, sample + u"|");
        EXPECT_EQ(callers, sample);
        EXPECT_EQ(seen.reversingLinks, 2);
        EXPECT_EQ(seen.plainLinks, links - 2);
    }
}

TEST(RelayChain, ReversingChainEveryPairOfTenLinks) {
    // Every choice of the two reversing links in a 10-link chain (as in the
    // key-code setup), adjacent ones, the head and the bottom link included.
    for (int32_t first = 1; first <= 10; ++first) {
        for (int32_t second = first + 1; second <= 10; ++second) {
            expectReversingChain(10, first, second);
        }
    }
}

TEST(RelayChain, ReversingChainsOfTheCiphersShapesAndOthers) {
    expectReversingChain(1000, 1, 1000);   // the core chains
    expectReversingChain(10, 2, 10);       // RelayCharsToNumbersChain
    expectReversingChain(10, 1, 10);       // the key-code setup's other four
    expectReversingChain(2, 1, 2);         // the shortest
    expectReversingChain(1000, 1, 2);      // adjacent at the head
    expectReversingChain(1000, 999, 1000); // adjacent at the bottom
    expectReversingChain(1000, 500, 501);  // adjacent in the middle
    expectReversingChain(1000, 17, 612);
    expectReversingChain(1999, 1999, 1);
}

// ---- Errors -----------------------------------------------------------------------

TEST(RelayChain, RunTimeErrorPassesUpUnchanged) {
    for (const RelayChain chain :
         {RelayChain::plain(1), RelayChain::plain(1999), RelayChain::reversing(1000, 1, 1000),
          RelayChain::reversing(10, 2, 10)}) {
        for (ErrorKind kind :
             {ErrorKind::InvalidArgument, ErrorKind::Overflow, ErrorKind::Subscript,
              ErrorKind::DivisionByZero, ErrorKind::TypeMismatch, ErrorKind::FloatingPoint}) {
            Text callers = kLong;
            Text stored = u"old";
            try {
                stored = relay(chain, callers,
                               [&](const Text&) -> Text { raise(kind, "from the worker"); });
                ADD_FAILURE() << "no error came up";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.kind(), kind);
                EXPECT_EQ(std::string(e.what()),
                          std::string(errorKindName(kind)) + ": from the worker");
            }
            EXPECT_EQ(stored, u"old") << "no result is stored";
            EXPECT_EQ(callers, kLong);
        }
    }
}

TEST(RelayChain, AnyExceptionPassesUpAndTheChainRunsAgain) {
    const RelayChain chain = RelayChain::reversing(1000, 1, 1000);
    EXPECT_THROW(relay(chain, kLong, [](const Text&) -> Text { throw std::logic_error("x"); }),
                 std::logic_error);
    EXPECT_THROW(relay(chain, kLong, [](const Text&) -> Text { throw 42; }), int);
    // Nothing is left over from the failed calls.
    EXPECT_EQ(relay(chain, kLong, [](const Text& t) { return t; }), kLong);
}

// ---- Jump relays --------------------------------------------------------------------

TEST(JumpRelay, VoidWorkerRunsOnceBelowEveryRelay) {
    for (int32_t relays : {1, 2, 19, 20}) {
        int calls = 0;
        FrameCount seen;
        jumpRelay(JumpRelayChain(relays), [&] {
            ++calls;
            seen = countFrames();
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen.jumpLinks, relays);
        EXPECT_EQ(seen.textLinks(), 0);
    }
}

TEST(JumpRelay, ValueWorkerResultComesBack) {
    EXPECT_EQ(jumpRelay(JumpRelayChain(19), [] { return int16_t{-32768}; }), int16_t{-32768});
    EXPECT_EQ(jumpRelay(JumpRelayChain(20), [] { return Text(u"鍵"); }), u"鍵");
    auto owned = jumpRelay(JumpRelayChain(20), [] { return std::make_unique<int>(7); });
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(*owned, 7);
}

TEST(JumpRelay, WorkerSharedStateIsWhatComesBack) {
    // The key-code setup's road: nothing goes in or out; the
    // caller sees only what the worker left in the session.
    Session s;
    jumpRelay(JumpRelayChain(20), [&] { s.DerivedKey = u"0123456789"; });
    EXPECT_EQ(s.DerivedKey, u"0123456789");
}

TEST(JumpRelay, ErrorPassesUpUnchanged) {
    try {
        jumpRelay(JumpRelayChain(20), [] { raise(ErrorKind::Overflow, "setup"); });
        ADD_FAILURE() << "no error came up";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
    EXPECT_THROW(jumpRelay(JumpRelayChain(19), []() -> int { raise(ErrorKind::Subscript); }),
                 RuntimeError);
}

// ---- The deepest road on the main thread's stack --------------------------------------

// What a modal message box costs on top of the deepest stack: the window
// system's nested event loop and a handler. Generously more than Qt needs.
constexpr std::size_t kModalBoxStack = 1u << 20;

[[gnu::noinline]] void runModalBoxOnTop(testing::FakeUi& ui, Session& s) {
    volatile unsigned char frame[kModalBoxStack];
    for (std::size_t i = 0; i < kModalBoxStack; i += 512) {
        frame[i] = static_cast<unsigned char>(i);
    }
    // A handler inside the box's event loop runs a chain of its own.
    const Text inner =
        relay(RelayChain::reversing(10, 1, 10), u"handler", [](const Text& t) { return t; });
    if (ui.showMessage(inner, MessageIcon::Question, MessageButtons::YesNoCancel) ==
        MessageAnswer::Yes) {
        s.QuitRequested = true; // the close was confirmed
    }
    frame[0] = frame[kModalBoxStack - 1];
}

// The worker at the bottom of the long chains: like KeyDigitString
// it lets the window process its messages once per character and ends early
// when a stop flag is set, returning what it has.
Text pumpingWorker(testing::FakeUi& ui, Session& s, const Text& text, FrameCount& seen,
                   uintptr_t& deepest) {
    Text out;
    for (char16_t c : text) {
        ui.pumpMessages();
        if (s.stopRequested()) {
            break;
        }
        out.push_back(c);
    }
    seen = countFrames();
    deepest = stackPosition();
    return out;
}

TEST(RelayChain, DeepestRoadWithMessagePumpAndModalBoxFitsTheMainThreadStack) {
    ASSERT_TRUE(onMainThread()) << "the deepest road runs on the user-interface (main) thread";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);

    Session s;
    testing::FakeUi ui;
    // At the 5th pump: a close is asked for, with a modal question on top.
    ui.atPump(5, [&] { runModalBoxOnTop(ui, s); });

    FrameCount seen;
    uintptr_t deepest = 0;
    const uintptr_t top = stackPosition();
    const Text result = relay(RelayChain::plain(2100), kLong, [&](const Text& t) {
        return pumpingWorker(ui, s, t, seen, deepest);
    });
    EXPECT_EQ(seen.plainLinks, 2100);
    EXPECT_EQ(result, kLong.substr(0, 4)) << "the early result comes back unchanged";
    EXPECT_TRUE(s.QuitRequested);
    EXPECT_EQ(ui.pumpCount(), 5u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"handler");

    const uintptr_t used = top - deepest;
    std::cout << "[ relay ] 2,100 links use " << used << " bytes of stack (" << used / 2100
              << " per link)" << std::endl;
    RecordProperty("stack_bytes_2100_links", std::to_string(used));
    // The links stay small: 2,100 of them within 1 MB even with sanitizers,
    // leaving the rest of the 8 MB main-thread stack to the window system.
    EXPECT_LT(used, 1u << 20);
    if (limit.rlim_cur != RLIM_INFINITY) {
        EXPECT_LT(used + kModalBoxStack, limit.rlim_cur / 2);
    }
}

TEST(RelayChain, PassDriverRoadNestsChainsInsideChains) {
    // The pass road: a 19-link chain into a pass driver, which enters the
    // 1,999-link chain into KeyDigitString: 2,018 links alive at once.
    Session s;
    testing::FakeUi ui;
    ui.atPump(3, [&] { s.AbortOrError = true; }); // the stop button
    FrameCount seen;
    uintptr_t deepest = 0;
    const Text keyBox = u" key code with blanks ";
    const Text result = relay(RelayChain::plain(19), u"passes", [&](const Text& driverText) {
        Text local = keyBox;
        local = relay(RelayChain::plain(1999), local,
                      [&](const Text& t) { return pumpingWorker(ui, s, t, seen, deepest); });
        return driverText + u":" + numberText(static_cast<int64_t>(local.size()));
    });
    EXPECT_EQ(seen.plainLinks, 2018);
    EXPECT_EQ(result, u"passes:2") << "the worker stopped after 2 characters";
}

TEST(RelayChain, CoreRoadNestsAWorkerChainInsideTheCoreChain) {
    // The core road: the 1,000-link reversing core chain, the core,
    // then a 199-link worker chain.
    FrameCount seen;
    const Text result =
        relay(RelayChain::reversing(1000, 1, 1000), u"plain", [&](const Text& coreText) {
            return relay(RelayChain::plain(199), coreText, [&](const Text& t) {
                seen = countFrames();
                return reversed(t);
            });
        });
    EXPECT_EQ(result, u"nialp");
    EXPECT_EQ(seen.plainLinks, 998 + 199);
    EXPECT_EQ(seen.reversingLinks, 2);
}

} // namespace
} // namespace korimaru

// pumpRounds (runtime/PumpRounds.h) against the loop it stands for: the same
// rounds done and the same pump points passed, whatever pump a stop comes in,
// on a window that passes its points in bulk (FakeUi) and on one that passes
// them one by one (the default).

#include "runtime/PumpRounds.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;

int64_t literalLoop(Session& s, UiPort& ui, int64_t done, int64_t rounds, int64_t testEvery) {
    while (done < rounds) {
        if (done % testEvery == 0 && s.stopRequested()) {
            break;
        }
        ui.pumpMessages();
        ++done;
    }
    return done;
}

// FakeUi behind a window that passes its pump points in bulk (as FakeUi
// does) or one at a time (as a window that keeps the default does), and
// counts how often it is asked.
class ForwardingUi final : public UiPort {
public:
    explicit ForwardingUi(bool bulk) : bulk_(bulk) {}
    FakeUi fake;
    int64_t questions = 0;

    MessageAnswer showMessage(const Text& t, MessageIcon i, MessageButtons b) override {
        return fake.showMessage(t, i, b);
    }
    void setStatus(const Text& t) override { fake.setStatus(t); }
    Text status() const override { return fake.status(); }
    Text boxText(TextBox b) const override { return fake.boxText(b); }
    void setBoxText(TextBox b, const Text& t) override { fake.setBoxText(b, t); }
    Text keyCodeText() const override { return fake.keyCodeText(); }
    Text strengthText() const override { return fake.strengthText(); }
    bool clearClipboard() override { return fake.clearClipboard(); }
    bool setClipboardText(const Text& t) override { return fake.setClipboardText(t); }
    Text clipboardText() const override { return fake.clipboardText(); }
    void setStrengthText(const Text& t) override { fake.setStrengthText(t); }
    void lockForCommand(bool p) override { fake.lockForCommand(p); }
    void enableStopButton() override { fake.enableStopButton(); }
    void setIdleControls() override { fake.setIdleControls(); }
    void closeMainWindow() override { fake.closeMainWindow(); }
    std::chrono::local_seconds localNow() const override { return fake.localNow(); }
    void pumpMessages() override { fake.pumpMessages(); }
    int64_t passPumpPoints(int64_t count) override {
        ++questions;
        return bulk_ ? fake.passPumpPoints(count) : UiPort::passPumpPoints(count);
    }

private:
    bool bulk_;
};

struct Case {
    int64_t done;
    int64_t rounds;
    int64_t testEvery;
    uint64_t stopPump; // 0: no stop
    bool stoppedBefore;
};

Case randomCase(std::mt19937& rng) {
    Case c;
    c.rounds = static_cast<int64_t>(rng() % 3000);
    c.done = c.rounds == 0 ? 0 : static_cast<int64_t>(rng() % 3);
    c.testEvery = rng() % 3 == 0 ? 1 : 1 + static_cast<int64_t>(rng() % 700);
    c.stopPump = rng() % 4 == 0 ? 0 : 1 + rng() % static_cast<uint64_t>(c.rounds + 5);
    c.stoppedBefore = rng() % 10 == 0;
    return c;
}

void expectSameAsTheLoop(const Case& c, bool bulk) {
    Session s1;
    Session s2;
    ForwardingUi ui(bulk);
    FakeUi loopUi;
    for (auto [s, fake] : {std::pair{&s1, &ui.fake}, std::pair{&s2, &loopUi}}) {
        s->AbortOrError = c.stoppedBefore;
        if (c.stopPump != 0) {
            Session* session = s;
            fake->atPump(c.stopPump, [session] { session->AbortOrError = true; });
        }
    }
    const int64_t done = pumpRounds(s1, ui, c.done, c.rounds, c.testEvery);
    EXPECT_EQ(done, literalLoop(s2, loopUi, c.done, c.rounds, c.testEvery));
    EXPECT_EQ(ui.fake.pumpCount(), loopUi.pumpCount());
    EXPECT_EQ(s1.AbortOrError, s2.AbortOrError);
}

TEST(PumpRounds, IsTheLoopItStandsFor) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 3000; ++i) {
        const Case c = randomCase(rng);
        SCOPED_TRACE(::testing::Message() << "done " << c.done << ", rounds " << c.rounds
                                          << ", test every " << c.testEvery << ", stop at pump "
                                          << c.stopPump << (c.stoppedBefore ? ", stopped" : ""));
        expectSameAsTheLoop(c, true);
        expectSameAsTheLoop(c, false);
    }
}

TEST(PumpRounds, AsksTheWindowOnlyAroundItsRealPumps) {
    // 200,000 rounds with a stop test after every one and no real pump: one
    // question.
    Session s;
    ForwardingUi quiet(true);
    EXPECT_EQ(pumpRounds(s, quiet, 1, 200000, 1), 200000);
    EXPECT_EQ(quiet.fake.pumpCount(), 199999u);
    EXPECT_EQ(quiet.questions, 1);
    // A stop in pump 1,500 with a test after every 1,000 rounds: the loop
    // runs to the end of that outer round, and no further.
    ForwardingUi stopping(true);
    stopping.fake.atPump(1500, [&s] { s.AbortOrError = true; });
    EXPECT_EQ(pumpRounds(s, stopping, 0, 200000, 1000), 2000);
    EXPECT_EQ(stopping.fake.pumpCount(), 2000u);
    EXPECT_EQ(stopping.questions, 2);
}

} // namespace
} // namespace korimaru

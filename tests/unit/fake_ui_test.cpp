// The scripted window's own logic: answers from a queue then a default, and
// actions at the k-th pump.

#include "support/FakeUi.h"

#include <gtest/gtest.h>
#include <stdexcept>

using korimaru::MessageAnswer;
using korimaru::MessageButtons;
using korimaru::MessageIcon;
using korimaru::testing::FakeUi;

// Queued answers come out in the order they went in: q1 gets No, q2 gets Cancel, and q3 finds the
// queue empty and gets the default Yes.
TEST(FakeUi, QuestionsTakeQueuedAnswersThenTheDefault) {
    FakeUi ui;
    ui.queueAnswer(MessageAnswer::No);
    ui.queueAnswer(MessageAnswer::Cancel);
    ui.setDefaultAnswer(MessageAnswer::Yes);

    EXPECT_EQ(ui.showMessage(u"q1", MessageIcon::Question, MessageButtons::YesNoCancel),
              MessageAnswer::No);
    // A notice answers Ok and leaves the queue alone.
    EXPECT_EQ(ui.showMessage(u"n", MessageIcon::Information, MessageButtons::Ok),
              MessageAnswer::Ok);
    EXPECT_EQ(ui.pendingAnswers(), 1u);
    EXPECT_EQ(ui.showMessage(u"q2", MessageIcon::Question, MessageButtons::YesNoCancel),
              MessageAnswer::Cancel);
    EXPECT_EQ(ui.showMessage(u"q3", MessageIcon::Question, MessageButtons::YesNoCancel),
              MessageAnswer::Yes);

    // Notices are logged along with questions, so index 1 is the notice between q1 and q2, and
    // index 3 is q3 with its default answer.
    ASSERT_EQ(ui.messages().size(), 4u);
    EXPECT_EQ(ui.messages()[1].text, u"n");
    EXPECT_EQ(ui.messages()[1].icon, MessageIcon::Information);
    EXPECT_EQ(ui.messages()[3].answer, MessageAnswer::Yes);
}

// Queueing Ok is accepted; the throw comes only when a question without an Ok button would take
// it.
TEST(FakeUi, OkIsNoAnswerToAQuestion) {
    FakeUi ui;
    ui.queueAnswer(MessageAnswer::Ok);
    EXPECT_THROW(ui.showMessage(u"q", MessageIcon::Question, MessageButtons::YesNoCancel),
                 std::logic_error);
}

TEST(FakeUi, ActionsRunOnceAtTheirPump) {
    FakeUi ui;
    bool abortOrError = false;
    bool quitRequested = false;
    int stopPresses = 0;
    // Pumps count from 1, and the action runs inside the third call, so its flag is still false
    // after two.
    ui.atPump(3, [&] {
        abortOrError = true;
        ++stopPresses;
    });
    ui.atPump(5, [&] { quitRequested = true; });

    ui.pumpMessages();
    ui.pumpMessages();
    EXPECT_FALSE(abortOrError);
    ui.pumpMessages();
    EXPECT_TRUE(abortOrError);
    EXPECT_FALSE(quitRequested);
    ui.pumpMessages();
    ui.pumpMessages();
    EXPECT_TRUE(quitRequested);
    // Five pumps came before these ten, hence the count of 15; a single stop press shows that the
    // action did not repeat.
    for (int i = 0; i < 10; ++i) {
        ui.pumpMessages();
    }
    EXPECT_EQ(stopPresses, 1);
    EXPECT_EQ(ui.pumpCount(), 15u);
}

TEST(FakeUi, AnActionMayScheduleALaterOne) {
    FakeUi ui;
    int fired = 0;
    // The inner action is registered while pump 1 is still running its actions. Its references are
    // to the test's locals, so they outlive the outer lambda.
    ui.atPump(1, [&] { ui.atPump(2, [&] { ++fired; }); });
    ui.pumpMessages();
    ui.pumpMessages();
    EXPECT_EQ(fired, 1);
}

TEST(FakeUi, RecordsStatusesAndKeepsBoxesExactly) {
    FakeUi ui;
    ui.setStatus(u"実行中…");
    ui.setStatus(u"");
    EXPECT_EQ(ui.status(), u"");
    // An empty status is an entry of its own.
    EXPECT_EQ(ui.statusHistory(), (std::vector<korimaru::Text>{u"実行中…", u""}));

    ui.setBoxText(korimaru::TextBox::Upper, u"a\rb\n");
    EXPECT_EQ(ui.boxText(korimaru::TextBox::Upper), u"a\rb\n");
    EXPECT_EQ(ui.boxText(korimaru::TextBox::Lower), u"");

    EXPECT_TRUE(ui.setClipboardText(u"x"));
    // A failed clear must leave the earlier text in place.
    ui.setClipboardFails(true);
    EXPECT_FALSE(ui.clearClipboard());
    EXPECT_EQ(ui.clipboardText(), u"x");
}

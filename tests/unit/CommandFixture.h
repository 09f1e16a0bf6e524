#pragma once

// What the command tests share: a run of the program that has just started
// (tables built, clock confirmed) with a scripted window, the standard stages,
// and ways to type, press and read.

#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "commands/WindowCommands.h"
#include "runtime/Check.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace korimaru::testing {

// What a stage can raise besides a run-time error: a failed invariant, and an
// exception of the library. The commands must treat both as errors, never crash.
inline std::vector<std::function<Text()>> nonRuntimeFaults() {
    return {
        []() -> Text {
            KORIMARU_CHECK(false, "test");
            return {};
        },
        []() -> Text { throw std::bad_alloc(); },
    };
}

// One more run of the program, with its own window.
struct OtherRun {
    FakeUi ui;
    std::unique_ptr<Session> s = startedSession(ui.localNow());

    void encrypt(const Text& plain, const Text& key, const CommandStages& stages) {
        ui.setBoxText(TextBox::Upper, plain);
        ui.setKeyCodeText(key);
        Command1_Click(*s, ui, stages);
    }
    void decrypt(const Text& cipher, const Text& key, const CommandStages& stages) {
        ui.setBoxText(TextBox::Upper, cipher);
        ui.setKeyCodeText(key);
        Command2_Click(*s, ui, stages);
    }
};

class CommandFixture : public ::testing::Test {
protected:
    FakeUi ui;
    std::unique_ptr<Session> s = startedSession(ui.localNow());
    CommandStages stages = CommandStages::standard();

    void encrypt(const Text& plain, const Text& key) {
        ui.setBoxText(TextBox::Upper, plain);
        ui.setKeyCodeText(key);
        Command1_Click(*s, ui, stages);
    }
    void decrypt(const Text& cipher, const Text& key) {
        ui.setBoxText(TextBox::Upper, cipher);
        ui.setKeyCodeText(key);
        Command2_Click(*s, ui, stages);
    }

    // The ciphertext of `plain`, made by another run of the program.
    static Text cipherOf(const Text& plain, const Text& key, int strength = 1) {
        OtherRun other;
        other.s->StrengthLevel = static_cast<uint8_t>(strength);
        other.encrypt(plain, key, CommandStages::standard());
        if (other.ui.status() != u"完了") {
            ADD_FAILURE() << "the ciphertext could not be made";
        }
        return other.ui.boxText(TextBox::Lower);
    }

    // Decrypts `cipher` in another run of the program and returns what shows.
    static Text decryptedElsewhere(const Text& cipher, const Text& key) {
        OtherRun other;
        other.decrypt(cipher, key, CommandStages::standard());
        EXPECT_EQ(other.ui.status(), u"完了");
        return other.ui.boxText(TextBox::Lower);
    }

    // What `command` leaves in the lower box of a run of its own: first with
    // the key box left alone, then with the key box changed to `edit` at the
    // first, the middle and the last pump of that run.
    static std::vector<Text> lowerBoxAfterKeyEdits(const std::function<void(OtherRun&)>& command,
                                                   const Text& edit) {
        OtherRun plain;
        command(plain);
        const uint64_t pumps = plain.ui.pumpCount();
        std::vector<Text> lower = {plain.ui.boxText(TextBox::Lower)};
        for (uint64_t at : {uint64_t{1}, (pumps + 1) / 2, pumps}) {
            OtherRun run;
            run.ui.atPump(at, [&run, &edit] { run.ui.setKeyCodeText(edit); });
            command(run);
            lower.push_back(run.ui.boxText(TextBox::Lower));
        }
        return lower;
    }

    // The texts of the boxes shown so far.
    std::vector<Text> shown() const {
        std::vector<Text> texts;
        for (const auto& m : ui.messages()) {
            texts.push_back(m.text);
        }
        return texts;
    }

    // Nothing of the command outlives it.
    void expectCommandGone() const {
        EXPECT_FALSE(s->CommandBusy);
        EXPECT_FALSE(s->AbortOrError);
        EXPECT_FALSE(s->UserStop);
        EXPECT_FALSE(s->DecryptAbort);
        EXPECT_EQ(s->DecryptAttempt, 0);
        EXPECT_TRUE(s->KeyCode.empty());
        EXPECT_TRUE(s->PoolDigits.empty());
        EXPECT_TRUE(s->KeySlice.empty());
        EXPECT_TRUE(s->DerivedKey.empty());
        EXPECT_EQ(s->KeyFive.text(), u"     ");
        EXPECT_EQ(s->KeyOffset, 0);
        EXPECT_FALSE(ui.locked());
        EXPECT_FALSE(ui.stopEnabled());
    }
};

// A readable form of a text for test names and failures.
inline std::string show(const Text& t) {
    return toUtf8(t);
}

} // namespace korimaru::testing

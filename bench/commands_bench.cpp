// The encrypt and decrypt commands end to end, as a click runs them: every
// check, the whole road and the ending, on a window that answers every
// question with Yes and whose message pump does nothing. Strengths 1-4, with
// the shortest (7) and the longest (38 characters) key code.

#include "../tests/support/StartedSession.h"
#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace korimaru {
namespace {

// A window that keeps its boxes and says Yes.
class BenchUi final : public UiPort {
public:
    MessageAnswer showMessage(const Text&, MessageIcon, MessageButtons buttons) override {
        return buttons == MessageButtons::YesNoCancel ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    void setStatus(const Text& text) override { status_ = text; }
    Text status() const override { return status_; }
    Text boxText(TextBox box) const override { return box == TextBox::Upper ? upper_ : lower_; }
    void setBoxText(TextBox box, const Text& text) override {
        (box == TextBox::Upper ? upper_ : lower_) = text;
    }
    Text keyCodeText() const override { return key_; }
    Text strengthText() const override { return {}; }
    void setStrengthText(const Text&) override {}
    bool clearClipboard() override { return true; }
    bool setClipboardText(const Text&) override { return true; }
    Text clipboardText() const override { return {}; }
    void lockForCommand(bool) override {}
    void enableStopButton() override {}
    void setIdleControls() override {}
    void closeMainWindow() override {}
    std::chrono::local_seconds localNow() const override { return now_; }
    void pumpMessages() override {}

    void setKey(const Text& key) { key_ = key; }

private:
    Text status_, upper_, lower_, key_;
    std::chrono::local_seconds now_ =
        std::chrono::local_days{std::chrono::year{2025} / 6 / 15} + std::chrono::hours{12};
};

const Text kPlain = u"明日の午後3時に駅前で待ち合わせ";
const Text kShortKey = u"鍵コード12A";
const Text kLongKey = u"とても長い鍵コードの例、38文字ちょうどの鍵 with spaces!!!!";

const Text& keyOf(int64_t longKey) {
    return longKey != 0 ? kLongKey : kShortKey;
}

void BM_EncryptCommand(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    BenchUi ui;
    ui.setKey(keyOf(state.range(1)));
    for (auto _ : state) {
        auto s = testing::startedSession(ui.localNow());
        s->StrengthLevel = static_cast<uint8_t>(state.range(0));
        ui.setBoxText(TextBox::Upper, kPlain);
        ui.setBoxText(TextBox::Lower, u"");
        Command1_Click(*s, ui, stages);
        if (s->EncryptCount != 1) {
            state.SkipWithError("the encryption did not complete");
            break;
        }
    }
}

void BM_DecryptCommand(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    BenchUi ui;
    ui.setKey(keyOf(state.range(1)));
    Text cipher;
    {
        auto s = testing::startedSession(ui.localNow());
        s->StrengthLevel = static_cast<uint8_t>(state.range(0));
        ui.setBoxText(TextBox::Upper, kPlain);
        Command1_Click(*s, ui, stages);
        cipher = ui.boxText(TextBox::Lower);
    }
    for (auto _ : state) {
        auto s = testing::startedSession(ui.localNow());
        ui.setBoxText(TextBox::Upper, cipher);
        ui.setBoxText(TextBox::Lower, u"");
        Command2_Click(*s, ui, stages);
        if (s->DecryptCount != 1) {
            state.SkipWithError("the decryption did not complete");
            break;
        }
    }
}

// Arguments: strength 1-4, then 0 for the short key code and 1 for the long.
BENCHMARK(BM_EncryptCommand)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"strength", "long"});
BENCHMARK(BM_DecryptCommand)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"strength", "long"});

} // namespace
} // namespace korimaru

// The encrypt and decrypt commands end to end, as a click runs them: every
// check, the whole road and the ending, on a window that answers every
// question with Yes and whose message pump does nothing. Strengths 1-4, with
// the shortest (7) and the longest (38 characters) key code.

#include "../tests/support/StartedSession.h"
#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "runtime/NoWindowUi.h"

#include <benchmark/benchmark.h>
#include <stdexcept>

namespace korimaru {
namespace {

// A window that keeps its boxes, holds the key code and says Yes.
NoWindowUi benchUi(const Text& key) {
    return NoWindowUi({.questionAnswer = MessageAnswer::Yes,
                       .keyCode = key,
                       .now = std::chrono::local_days{std::chrono::year{2025} / 6 / 15} +
                              std::chrono::hours{12}});
}

const Text kPlain = u"明日の午後3時に駅前で待ち合わせ";
const Text kShortKey = u"鍵コード12A";
const Text kLongKey = u"とても長い鍵コードの例、38文字ちょうどの鍵 with spaces!!!!";

const Text& keyOf(int64_t longKey) {
    return longKey != 0 ? kLongKey : kShortKey;
}

void BM_EncryptCommand(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    NoWindowUi ui = benchUi(keyOf(state.range(1)));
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
    NoWindowUi ui = benchUi(keyOf(state.range(1)));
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

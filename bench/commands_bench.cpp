// The encrypt and decrypt commands end to end, as a click runs them: every
// check, the whole road and the ending (for the encrypt command also its
// decryption of its own ciphertext before it shows it), on a window that
// answers every question with Yes and whose message pump costs what the Qt
// window's costs (QtLikeUi). A 25-character text (the longest the encrypt
// command takes), strengths 1-4, with a 7-character key code and with the
// worst-case key code (tools/worstkey: the key code that makes the commands
// run the most rounds).

#include "../tests/support/StartedSession.h"
#include "QtLikeUi.h"
#include "WorstKeys.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "output/generated/MarkerKanji.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

// 25 characters: kanji, kana, ASCII and full-width forms.
const Text kPlain = u"明日の午後3時に駅前で待ち合わせ、ＯＫ? 7番線へ";

Text keyOf(int64_t worstKey) {
    return Text(worstKey != 0 ? worstkey::kWorstEncryptKey : worstkey::kSevenCharacterKey);
}

void runEncrypt(benchmark::State& state, int64_t strength, const Text& key) {
    const CommandStages stages = CommandStages::standard();
    QtLikeUi ui(key);
    for (auto _ : state) {
        // A fresh run of the program for each command (the per-run limits),
        // made outside the timing: start-up is not part of a command.
        state.PauseTiming();
        auto s = testing::startedSession(ui.localNow());
        s->StrengthLevel = static_cast<uint8_t>(strength);
        ui.setBoxText(TextBox::Upper, kPlain);
        ui.setBoxText(TextBox::Lower, u"");
        state.ResumeTiming();
        Command1_Click(*s, ui, stages);
        if (s->EncryptCount != 1) {
            state.SkipWithError("the encryption did not complete");
            break;
        }
    }
}

void runDecrypt(benchmark::State& state, int64_t strength, const Text& key, const Text& plain) {
    const CommandStages stages = CommandStages::standard();
    QtLikeUi ui(key);
    Text cipher;
    {
        // The candidate the ciphertext holds decides what its reading costs:
        // the counted one is undone round by round. Its marker says which.
        CommandStages watched = CommandStages::standard();
        bool counted = false;
        watched.keyTranspose2 = [&counted](Session& ss, UiPort& u, const Text& t) {
            const auto at = static_cast<std::size_t>(markerOffset(ss.KeyCode, ss.KeyOffset));
            counted = at < t.size() && MarkerKanjiC.find(t[at]) != std::u16string_view::npos;
            return CommandStages::standard().keyTranspose2(ss, u, t);
        };
        auto s = testing::startedSession(ui.localNow());
        s->StrengthLevel = static_cast<uint8_t>(strength);
        ui.setBoxText(TextBox::Upper, plain);
        Command1_Click(*s, ui, watched);
        cipher = ui.boxText(TextBox::Lower);
        state.SetLabel(counted ? "counted candidate" : "plain or reversed candidate");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = testing::startedSession(ui.localNow());
        ui.setBoxText(TextBox::Upper, cipher);
        ui.setBoxText(TextBox::Lower, u"");
        state.ResumeTiming();
        Command2_Click(*s, ui, stages);
        if (s->DecryptCount != 1 || ui.boxText(TextBox::Lower) != plain) {
            state.SkipWithError("the decryption did not give the text back");
            break;
        }
    }
}

// Arguments: strength 1-4, then 0 for the 7-character and 1 for the worst key.
void BM_EncryptCommand(benchmark::State& state) {
    runEncrypt(state, state.range(0), keyOf(state.range(1)));
}

void BM_DecryptCommand(benchmark::State& state) {
    runDecrypt(state, state.range(0), keyOf(state.range(1)), kPlain);
}

// The figures every change of the road keeps in view: strength 4 with the
// worst key code of each road.
void BM_EncryptCommandWorstKey(benchmark::State& state) {
    runEncrypt(state, 4, Text(worstkey::kWorstEncryptKey));
}

void BM_DecryptCommandWorstKey(benchmark::State& state) {
    runDecrypt(state, 4, Text(worstkey::kWorstDecryptKey), kPlain);
}

BENCHMARK(BM_EncryptCommand)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"strength", "worst"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptCommand)
    ->ArgsProduct({{1, 2, 3, 4}, {0, 1}})
    ->ArgNames({"strength", "worst"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncryptCommandWorstKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptCommandWorstKey)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korimaru

// The decrypt command on long pastes: a real ciphertext (strength 4, the
// worst-case key code) repeated to the length asked, as a user might paste a
// whole file into the upper box. Beyond MaxCipherLength the command refuses
// the paste before any work (92,000 characters); at the limit the whole road
// runs, and it must stay about linear in the length (no quadratic stage left
// for a paste just under the limit to find).

#include "../tests/support/StartedSession.h"
#include "QtLikeUi.h"
#include "WorstKeys.h"
#include "commands/CommandStages.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

const Text kPlain = u"明日の午後3時に駅前で待ち合わせ、ＯＫ? 7番線へ";

Text longPaste(QtLikeUi& ui, int64_t length) {
    auto s = testing::startedSession(ui.localNow());
    s->StrengthLevel = 4;
    ui.setBoxText(TextBox::Upper, kPlain);
    ui.setBoxText(TextBox::Lower, u"");
    Command1_Click(*s, ui, CommandStages::standard());
    const Text cipher = ui.boxText(TextBox::Lower);
    Text paste;
    while (static_cast<int64_t>(paste.size()) < length && !cipher.empty()) {
        paste += cipher;
    }
    paste.resize(static_cast<size_t>(length));
    return paste;
}

// Argument: the paste's length.
void BM_DecryptCommandLongPaste(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    QtLikeUi ui{Text(worstkey::kWorstDecryptKey)};
    const Text paste = longPaste(ui, state.range(0));
    if (paste.size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("no ciphertext to repeat");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = testing::startedSession(ui.localNow());
        ui.setBoxText(TextBox::Upper, paste);
        ui.setBoxText(TextBox::Lower, u"");
        state.ResumeTiming();
        Command2_Click(*s, ui, stages);
        if (!ui.boxText(TextBox::Lower).empty()) {
            state.SkipWithError("a long paste gave a text");
            break;
        }
    }
}

BENCHMARK(BM_DecryptCommandLongPaste)
    ->Arg(92000)
    ->Arg(MaxCipherLength)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korimaru

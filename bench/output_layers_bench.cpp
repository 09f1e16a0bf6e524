// The output layers at their most expensive: a 38-character key code with the
// largest KeyParameter (99) and setup bytes summing to 255, so that the fourth
// key-code transposition runs (20 + 86) outer rounds of 99 · 20 + 86 inner
// rounds, 218,996 in all, each with its message-pump point. Measured:
//   - KeyTranspose4 and KeyUntranspose4 (the rounds counted, the text permuted
//     once by the round's power), and the same rounds applied literally, move
//     by move, for comparison;
//   - the encrypt command's candidate stage (three compacted candidates, the
//     count search of 27 rounds, the marker, the final transposition) and the
//     decrypt command's reading of its result (which costs rounds only when
//     the counted candidate won);
//   - the compaction of one candidate, forward and back.
// The window's message pump does nothing here, except in the candidate stage
// with the worst-case key code, which runs as the encrypt command runs it.

#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "WorstKey.h"
#include "WorstKeys.h"
#include "codes/generated/CipherAlphabet.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "commands/EncryptCommand.h"
#include "key/KeyDigest.h"
#include "output/Compaction.h"
#include "output/KeyTranspose.h"
#include "output/PositionPermutation.h"
#include "output/generated/MarkerKanji.h"
#include "runtime/NoWindowUi.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace korimaru {
namespace {

// A window that holds the long key code; its message pump does nothing.
NoWindowUi quietUi() {
    return NoWindowUi({.keyCode = kBenchLongKey,
                       .now = std::chrono::local_days{std::chrono::year{2025} / 6 / 15}});
}

// A session after the key digest and the key-code setup, with the largest
// round parameters.
std::unique_ptr<Session> worstCaseSession(UiPort& ui) {
    auto s = testing::startedSession(ui.localNow());
    s->KeyCode = kBenchLongKey;
    keyDigest(*s, ui, kBenchLongKey);
    s->KeyParameter = 99;
    s->SetupByteA = 200;
    s->SetupByteB = 55;
    return s;
}

// A pass driver output: the strength letter and characters of CipherAlphabet.
Text passOutput(int64_t length) {
    std::mt19937 rng(static_cast<uint32_t>(length));
    Text t = u"q";
    for (int64_t i = 1; i < length; ++i) {
        t += CipherAlphabet[rng() % CipherAlphabet.size()];
    }
    return t;
}

// The worst-case rounds of a fourth key-code transposition, or of its inverse.
void runKeyRounds(benchmark::State& state, Text (*transpose)(Session&, UiPort&, const Text&)) {
    NoWindowUi ui = quietUi();
    auto s = worstCaseSession(ui);
    const Text text = passOutput(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(transpose(*s, ui, text));
    }
    state.SetItemsProcessed(state.iterations() * 218996);
    state.SetLabel("items = inner rounds");
}

void BM_KeyTranspose4(benchmark::State& state) {
    runKeyRounds(state, &KeyTranspose4);
}

void BM_KeyUntranspose4(benchmark::State& state) {
    runKeyRounds(state, &KeyUntranspose4);
}

// The same 218,996 rounds of KeyTranspose4 (20 + 86 = 106 outer rounds, so
// the cut 5), move by move.
void BM_KeyTranspose4MoveByMove(benchmark::State& state) {
    const Text text = passOutput(state.range(0));
    const Move round[] = {
        {MoveKind::Head, 5}, {MoveKind::Head, 2}, {MoveKind::Head, 3}, {MoveKind::Rotate, 2}};
    for (auto _ : state) {
        Text t = text;
        for (int i = 0; i < 218996; ++i) {
            for (const Move& m : round) {
                t = applyMove(t, m);
            }
        }
        benchmark::DoNotOptimize(t);
    }
    state.SetItemsProcessed(state.iterations() * 218996);
    state.SetLabel("items = inner rounds");
}

void BM_CandidateStage(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    NoWindowUi ui = quietUi();
    auto s = worstCaseSession(ui);
    const Text text = passOutput(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeCiphertext(*s, ui, stages, text, kBenchLongKey));
    }
}

// The candidate stage as the encrypt command runs it with the worst-case key
// code (tools/worstkey), on the pass driver's output for a 25-character text,
// with the Qt-like window's pump.
void BM_CandidateStageWorstKey(benchmark::State& state) {
    const Text key(worstkey::kWorstEncryptKey);
    QtLikeUi ui(key);
    CommandStages stages = CommandStages::standard();
    Text passOutput;
    stages.encryptPasses = [&passOutput](Session& ss, UiPort& u, const Text& t) {
        passOutput = CommandStages::standard().encryptPasses(ss, u, t);
        return passOutput;
    };
    auto s = testing::startedSession(ui.localNow());
    s->StrengthLevel = 4;
    ui.setBoxText(TextBox::Upper, u"明日の午後3時に駅前で待ち合わせ、ＯＫ? 7番線へ");
    Command1_Click(*s, ui, stages);
    int64_t derivationPumps = 0;
    if (s->EncryptCount != 1 ||
        !worstkey::deriveKeyValues(*s, key, worstkey::Road::Encrypt, derivationPumps)) {
        state.SkipWithError("no pass driver output for the worst key code");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeCiphertext(*s, ui, stages, passOutput, key));
    }
    state.SetLabel(std::to_string(passOutput.size()) + " characters");
}

void BM_CandidateReading(benchmark::State& state) {
    const CommandStages stages = CommandStages::standard();
    NoWindowUi ui = quietUi();
    auto s = worstCaseSession(ui);
    const Text text = passOutput(state.range(0));
    const Text cipher = makeCiphertext(*s, ui, stages, text, kBenchLongKey).value();
    const char16_t marker = KeyUntranspose2(
        *s, ui, cipher)[static_cast<size_t>(markerOffset(kBenchLongKey, s->KeyOffset))];
    state.SetLabel(MarkerKanjiC.find(marker) != std::u16string_view::npos
                       ? "counted candidate"
                       : "plain or reversed candidate");
    for (auto _ : state) {
        const Text marked = KeyUntranspose2(*s, ui, cipher);
        Text back = readCiphertext(*s, ui, stages, marked, kBenchLongKey);
        if (back != text) {
            state.SkipWithError("the candidate did not read back");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
}

void BM_Compaction(benchmark::State& state) {
    NoWindowUi ui = quietUi();
    Session s;
    const Text text = passOutput(state.range(0));
    for (auto _ : state) {
        const Text compact = CodesToKanji2(s, ui, CodesToKanji1(s, ui, text));
        benchmark::DoNotOptimize(KanjiToCodes2(s, ui, KanjiToCodes1(s, ui, compact)));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

// Argument: the pass driver output's length in characters.
BENCHMARK(BM_KeyTranspose4)->Arg(120)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyUntranspose4)->Arg(120)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyTranspose4MoveByMove)->Arg(120)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateStage)->Arg(120)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateStageWorstKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateReading)->Arg(120)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compaction)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru

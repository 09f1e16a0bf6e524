// The pass drivers at their most expensive, on a text of the length the
// encrypt core gives at strength 4 (about 1,000 characters), with a
// 38-character key code and the key parameters that make the most rotation
// steps and shuffle rounds within their ranges (NumberByteA 255, NumberByteB
// 18, SetupByteA 99, KeyOffset + RoundBias + SetupByteA = 255), the largest
// table moves the key-code setup gives (ParamByteA and ParamByteB 99 each,
// SetupByteB 90) and a start table whose rounds all apply a table (every
// move is upwards, so the numbers run from the start to the last round's,
// which must stay at most 999). The window's pump costs what the Qt window's
// costs (QtLikeUi).
//
// Also the parts that cost most: the five-cut shuffle's rounds and one
// substitution table over the text.

#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "cipher/generated/FiveCutWalks.h"
#include "cipher/passes/FiveCut.h"
#include "cipher/passes/PassDrivers.h"
#include "codes/generated/CipherAlphabet.h"
#include "substitution/SubstitutionTables.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace korimaru {
namespace {

std::unique_ptr<Session> mostRoundsSession(const UiPort& ui) {
    auto s = testing::startedSession(ui.localNow());
    s->KeyCode = kBenchLongKey;
    s->NumberByteA = 255;
    s->NumberByteB = 18;
    s->SetupByteA = 99;
    s->SetupByteB = 90;
    s->KeyOffset = 100;
    s->RoundBias = 56;
    s->ParamByteA = 99;
    s->ParamByteB = 99;
    s->SubstTableStart = 283; // the last round applies table 999
    return s;
}

// The strength letter, then CipherAlphabet characters and digits.
Text coreOutput(int64_t length) {
    std::mt19937 rng(static_cast<uint32_t>(length));
    Text t = u"q";
    for (int64_t i = 1; i < length; ++i) {
        t += rng() % 4 == 0 ? static_cast<char16_t>(u'0' + rng() % 10)
                            : CipherAlphabet[rng() % CipherAlphabet.size()];
    }
    return t;
}

// After an encryption: whether its last round still applied a table.
bool lastRoundApplied(benchmark::State& state, const Session& s) {
    if (s.SubstTableNo > 999) {
        const std::string why = "the last round's table number is " +
                                std::to_string(s.SubstTableNo) + ", above 999: lower the start";
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

void BM_EncryptPasses(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = coreOutput(state.range(0));
    EncryptPasses(*s, ui, text);
    if (!lastRoundApplied(state, *s)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncryptPasses(*s, ui, text));
    }
}

void BM_DecryptPasses(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = coreOutput(state.range(0));
    const Text cipher = EncryptPasses(*s, ui, text);
    if (!lastRoundApplied(state, *s)) {
        return;
    }
    for (auto _ : state) {
        const Text back = DecryptPasses(*s, ui, cipher);
        if (back != text) {
            state.SkipWithError("the decrypt driver did not give the text back");
            break;
        }
        benchmark::DoNotOptimize(back);
    }
}

void BM_ShuffleRounds5(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = coreOutput(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ShuffleRounds5(*s, ui, text));
    }
    const int64_t rounds = state.range(0) + s->RoundBias + s->KeyOffset + s->SetupByteA -
                           s->walkInt32(kWalkShuffleStart) + 1;
    state.SetLabel(std::to_string(rounds) + " rounds");
}

void BM_SubstitutionTable(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    const Text text = coreOutput(state.range(0));
    int32_t table = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SubstForward(ui, table, text));
        table = table % 999 + 1;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EncryptPasses)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptPasses)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShuffleRounds5)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubstitutionTable)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru

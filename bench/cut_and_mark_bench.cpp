// The cut-and-mark stretch of the encrypt core and its undoing, with the key
// values that make the most rounds (RoundBias + KeyOffset = 255, a key code of
// 38 characters): three five-cut loops of about Len + 300 rounds each (run as
// permutation powers, pumps passed in bulk), three splits, three run markings
// and KeyTranspose1, on a coded text with runs. The window's pump costs what
// the Qt window's costs (QtLikeUi).

#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "cipher/decode/CutAndMarkUndo.h"
#include "cipher/encode/CutAndMarkStretch.h"
#include "codes/generated/CipherAlphabet.h"
#include "commands/KeyParameter.h"

#include <benchmark/benchmark.h>
#include <random>

namespace korimaru {
namespace {

std::unique_ptr<Session> mostRoundsSession(const UiPort& ui) {
    auto s = testing::startedSession(ui.localNow());
    s->KeyCode = kBenchLongKey;
    s->KeyParameter = keyParameterOf(kBenchLongKey);
    s->KeyOffset = 100;
    s->RoundBias = 155;
    return s;
}

// CipherAlphabet characters, a third of them in runs of up to twelve.
Text codedText(int64_t length) {
    std::mt19937 rng(static_cast<uint32_t>(length));
    Text t;
    while (std::ssize(t) < length) {
        const int64_t run = rng() % 3 == 0 ? 1 + rng() % 12 : 1;
        t.append(static_cast<std::size_t>(std::min(run, length - std::ssize(t))),
                 CipherAlphabet[rng() % CipherAlphabet.size()]);
    }
    return t;
}

void BM_CutAndMarkStretch(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = codedText(state.range(0));
    const auto keyLength = static_cast<uint8_t>(len(kBenchLongKey));
    for (auto _ : state) {
        Text t = text;
        benchmark::DoNotOptimize(cutAndMarkStretch(*s, ui, t, keyLength));
    }
}
BENCHMARK(BM_CutAndMarkStretch)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CutAndMarkUndo(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const auto keyLength = static_cast<uint8_t>(len(kBenchLongKey));
    const Text text = codedText(state.range(0));
    Text encrypted = text;
    cutAndMarkStretch(*s, ui, encrypted, keyLength);
    for (auto _ : state) {
        Text t = encrypted;
        benchmark::DoNotOptimize(undoCutAndMark(*s, ui, t, keyLength));
    }
}
BENCHMARK(BM_CutAndMarkUndo)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korimaru

// Phrase packing and unpacking of a 25-character everyday text: the twelve pack
// stages (8,961 exact searches, a replacement for each phrase found) and the
// twelve unpack stages over their packed result. The window's message pump
// does nothing here. Goal: 1 ms or less each.

#include "phrases/PhrasePacking.h"
#include "phrases/PhraseUnpacking.h"
#include "runtime/NoWindowUi.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

// 25 characters, with a CR LF line end.
const Text kEveryday = u"明日の会議は十時からです。\r\nよろしくお願いします";

Text packed(Session& s, UiPort& ui, const Text& text) {
    Text t = text;
    for (PackStage stage : PackPhrasesStages) {
        t = stage(s, ui, t);
    }
    return t;
}

void BM_PackPhrases(benchmark::State& state) {
    Session s;
    NoWindowUi ui;
    for (auto _ : state) {
        benchmark::DoNotOptimize(packed(s, ui, kEveryday));
    }
}
BENCHMARK(BM_PackPhrases)->Unit(benchmark::kMicrosecond);

void BM_UnpackPhrases(benchmark::State& state) {
    Session s;
    NoWindowUi ui;
    const Text tokens = packed(s, ui, kEveryday);
    for (auto _ : state) {
        Text t = tokens;
        for (UnpackStage stage : UnpackPhrasesStages) {
            t = stage(s, ui, t);
        }
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_UnpackPhrases)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru

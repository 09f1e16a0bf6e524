// Whatever is pasted, the decrypt command ends cleanly: damaged ciphertexts
// (a character changed, dropped, added, two swapped, cut short, a piece
// repeated), strings of ciphertext characters and strings of any code units go
// through it with the right key code, and each must end without a crash or an
// escaping exception; it may complete only with the very text that was
// encrypted (a damaged ciphertext can still carry it), and never shows any
// other text.
//
// KORIMARU_PASTE_CASES sets the number of pastes (default 400, dealt to 16
// shards); KORIMARU_PASTE_SEED draws another run (default: a fixed seed, so a
// failure in CI replays as it is). The slowest paste's time is printed, not
// checked.

#include "CommandFixture.h"
#include "commands/Strength.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace korimaru::testing {
namespace {

constexpr int kShards = 16;
const Text kKey = u"鍵コード12A";
const Text kPlains[] = {u"明日の会議は午後三時からです。", u"xR9#mQ2$vL7&", u"鯖缶3個と牛乳2本と卵",
                        u"お疲れ様です、今から会社に戻ります。"};

uint64_t readEnv(const char* name, uint64_t otherwise) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::stoull(v) : otherwise;
}

struct Source {
    Text plain;
    Text cipher;
};

class PastedGarbage : public ::testing::TestWithParam<int> {
protected:
    std::vector<Source> sources;
    std::unique_ptr<Session> started;

    void SetUp() override {
        FakeUi ui;
        started = startedSession(ui.localNow());
        for (std::size_t i = 0; i < std::size(kPlains); ++i) {
            OtherRun run;
            run.ui.setStrengthText(Text(StrengthItems.at(i % StrengthItems.size())));
            Combo1_Change(*run.s, run.ui);
            run.encrypt(kPlains[i], kKey, CommandStages::standard());
            ASSERT_EQ(run.ui.status(), u"完了");
            sources.push_back({kPlains[i], run.ui.boxText(TextBox::Lower)});
        }
    }
};

// Any code unit at all (controls, lone surrogates and private use included),
// with the kinds a ciphertext and a Japanese text are made of drawn more often.
char16_t anyCharacter(std::mt19937_64& rng) {
    switch (rng() % 6) {
    case 0:
        return static_cast<char16_t>(u' ' + rng() % 95);
    case 1:
        return static_cast<char16_t>(rng() % 0x10000);
    case 2:
        return static_cast<char16_t>(u'\uFF01' + rng() % 0x9F); // full- and half-width forms
    case 3:
        return static_cast<char16_t>(u'\u3041' + rng() % 83);
    case 4:
        return static_cast<char16_t>(u'\u30A1' + rng() % 86);
    default:
        return static_cast<char16_t>(u'\u4E00' + rng() % 0x51A6);
    }
}

// One paste, and the plain text it may decrypt to (none for random strings).
std::pair<Text, std::optional<Text>> makePaste(std::mt19937_64& rng,
                                               const std::vector<Source>& sources) {
    const Source& src = sources[rng() % sources.size()];
    Text c = src.cipher;
    const auto at = [&](std::size_t n) { return n == 0 ? 0 : rng() % n; };
    switch (rng() % 9) {
    case 0:
        c[at(c.size())] = anyCharacter(rng);
        break;
    case 1:
        c[at(c.size())] = src.cipher[at(c.size())];
        break;
    case 2:
        c.erase(at(c.size()), 1);
        break;
    case 3:
        c.insert(at(c.size() + 1), 1, src.cipher[at(c.size())]);
        break;
    case 4: {
        const std::size_t i = at(c.size() - 1);
        std::swap(c[i], c[i + 1]);
        break;
    }
    case 5:
        c.resize(at(c.size()));
        break;
    case 6: {
        const std::size_t i = at(c.size());
        c.insert(i, c.substr(i, 1 + at(20)));
        break;
    }
    case 7: {
        Text t;
        const std::size_t n = 1 + at(300);
        for (std::size_t i = 0; i < n; ++i) {
            t += src.cipher[at(src.cipher.size())];
        }
        return {t, std::nullopt};
    }
    default: {
        // Now and then longer than any ciphertext may be.
        Text t;
        const std::size_t n = 1 + at(rng() % 50 == 0 ? 12000 : 2000);
        for (std::size_t i = 0; i < n; ++i) {
            t += anyCharacter(rng);
        }
        return {t, std::nullopt};
    }
    }
    return {c, src.plain};
}

TEST_P(PastedGarbage, EveryPasteEndsCleanlyAndNeverShowsAnotherText) {
    const uint64_t cases = readEnv("KORIMARU_PASTE_CASES", 400);
    const uint64_t seed = readEnv("KORIMARU_PASTE_SEED", 20261218);
    const auto shard = static_cast<uint64_t>(GetParam());
    std::cout << "[ pastes ] KORIMARU_PASTE_SEED=" << seed << std::endl;
    std::mt19937_64 rng(seed * kShards + shard);
    double slowest = 0;
    int completed = 0;
    for (uint64_t n = shard; n < cases; n += kShards) {
        const auto [paste, plain] = makePaste(rng, sources);
        Session s = *started;
        FakeUi ui;
        ui.setBoxText(TextBox::Upper, paste);
        ui.setKeyCodeText(kKey);
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_NO_THROW(Command2_Click(s, ui, CommandStages::standard())) << "paste " << n;
        slowest = std::max(
            slowest,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (ui.status() == u"完了") {
            ++completed;
            ASSERT_TRUE(plain.has_value()) << "a random paste decrypted, paste " << n;
            ASSERT_EQ(ui.boxText(TextBox::Lower), *plain) << "paste " << n;
        } else {
            EXPECT_TRUE(ui.boxText(TextBox::Lower).empty()) << "paste " << n;
        }
        EXPECT_FALSE(s.CommandBusy);
    }
    std::cout << "[ pastes ] shard " << shard << ": slowest " << slowest * 1000
              << " ms, completed with the encrypted text " << completed << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shards, PastedGarbage, ::testing::Range(0, kShards));

} // namespace
} // namespace korimaru::testing

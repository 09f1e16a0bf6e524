#include "WorstKey.h"

#include "cipher/CoreFrame.h"
#include "cipher/decode/SliceAndField.h"
#include "cipher/encode/ClosingStretch.h"
#include "cipher/encode/FiveCutLoops.h"
#include "cipher/encode/SliceAndField.h"
#include "cipher/encode/ThreeCutStretch.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "commands/KeyParameter.h"
#include "output/KeyTranspose.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/NoWindowUi.h"
#include "transforms/numbers/NumberRounds.h"
#include "transforms/rounds/ShuffleRounds4.h"

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <thread>

namespace korimaru::worstkey {

namespace {

constexpr int32_t kMinKeyLength = 7;
constexpr int32_t kMaxKeyLength = 38;

// Where a climb starts: the first characters of this text.
constexpr std::u16string_view kReadableStart =
    u"Worst-case key 最悪の鍵コード: ラウンド数が最大になる鍵です";

// A window that holds the key code and counts the pump points passed.
class CountingUi final : public NoWindowUi {
public:
    explicit CountingUi(const Text& key) : NoWindowUi({.keyCode = key}) {}
    void pumpMessages() override { ++pumps_; }
    int64_t passPumpPoints(int64_t count) override {
        pumps_ += count;
        return count;
    }
    int64_t pumps() const { return pumps_; }

private:
    int64_t pumps_ = 0;
};

// What the encrypt command accepts as a key code (the decrypt command accepts
// more): 7-38 characters once trimmed, no tab, no backspace, at least three
// different characters.
bool acceptedKey(const Text& key) {
    const Text trimmed = trimBlanks(key);
    if (len(trimmed) < kMinKeyLength || len(key) > kMaxKeyLength ||
        trimmed.find_first_of(u"\t\b") != Text::npos) {
        return false;
    }
    Text distinct;
    for (char16_t c : key) {
        if (distinct.find(c) == Text::npos) {
            distinct += c;
        }
    }
    return distinct.size() >= 3;
}

int64_t searchRoundsOf(const KeyValues& v) {
    return searchRounds(v.session->KeyCode);
}

int64_t setupRounds(const KeyValues& v) {
    return v.derivationPumps;
}

// The count search: 1 + 2 + ... + SearchRounds rounds of KeyTransposeRounds,
// and one pump of its own per search round.
int64_t countSearch(const KeyValues& v) {
    const int64_t n = searchRoundsOf(v);
    return n * (n + 1) / 2 * keyTransposeRoundsPumps(*v.session) + n;
}

// The counted candidate: at most SearchRounds - 1 rounds, on both roads.
int64_t countedCandidate(const KeyValues& v) {
    return (searchRoundsOf(v) - 1) * keyTransposeRoundsPumps(*v.session);
}

// The final KeyTranspose2 of the ciphertext, undone first on the decrypt road.
int64_t finalTransposition(const KeyValues& v) {
    return std::max<int64_t>(keyTransposeMember(*v.session, 2, false).rounds, 0);
}

// The cores' two-move rounds run L + RoundBias + N + KeyChecksumValue rounds
// (less their start), L the core's text length there: the opening stretch's
// digits, the key slice (KeyOffset digits) and the integrity digits. The
// opening's length depends on the text, the strength and a little on the key
// code; the term takes a fixed one, the 795 digits it leaves for the
// benchmarks' 25-character text at strength 4 with the recorded worst key code
// (705 with the 7-character one). A longer text adds a round per digit on
// either road, whatever the key code.
constexpr int32_t kBenchOpeningDigits = 795;

int32_t twoMoveLength(const KeyValues& v) {
    return kBenchOpeningDigits + v.session->KeyOffset + kIntegrityDigits;
}

int64_t coreTwoMoveRounds(const KeyValues& v) {
    return twoMoveRoundsFor(*v.session, twoMoveLength(v));
}

int64_t coreUndoTwoMoveRounds(const KeyValues& v) {
    return undoTwoMoveRoundsFor(*v.session, twoMoveLength(v));
}

// The number rounds after the five-stream split: RoundBias + KeyOffset and a
// walk term, whatever the text.
int64_t coreNumberRounds(const KeyValues& v) {
    return insertNumberRoundCount(*v.session);
}

int64_t coreUndoNumberRounds(const KeyValues& v) {
    return undoNumberRoundCount(*v.session);
}

// The closing stretch, the same on both roads (the decrypt side undoes it
// round for round). ShuffleRounds4 runs L + RoundBias + KeyOffset + K rounds
// less its start (K the key code's length; L the text's length there, taken
// fixed: it adds alike to every key code), the closing cut rounds a walk
// number + K, and the closing KeyTransposeRounds K + 1 rounds of the
// key-code transpositions.
constexpr int32_t kBenchClosingLength = kBenchOpeningDigits;

uint8_t keyLengthOf(const KeyValues& v) {
    return static_cast<uint8_t>(len(v.session->KeyCode));
}

int64_t closingShuffle(const KeyValues& v) {
    Session& s = *v.session;
    return std::max<int64_t>(
        shuffleRounds4Count(s, kBenchClosingLength, shuffleExtraRounds(s, keyLengthOf(v))), 0);
}

int64_t closingCuts(const KeyValues& v) {
    Session& s = *v.session;
    return std::max<int64_t>(int64_t{closingCutBound(s, keyLengthOf(v))} - closingCutStart(s) + 1,
                             0);
}

int64_t closingTransposition(const KeyValues& v) {
    return (int64_t{keyLengthOf(v)} + 1) * keyTransposeRoundsPumps(*v.session);
}

// The cores' three-cut rounds, and WalkTransposeRounds2 that undoes them
// round for round: L + RoundBias + KeyOffset rounds less their start. L is
// the text's length there, taken as the two-move rounds' (the stages between
// add the same digits for every key code).
int64_t coreThreeCutRounds(const KeyValues& v) {
    return threeCutRoundsFor(*v.session, twoMoveLength(v));
}

// The three five-cut loops of the cut-and-mark stretch, and their undos
// round for round: L + RoundBias + KeyOffset (+ SwitchDigit) (+ K) rounds less
// their starts, K the key code's length. L is the text's length there, taken
// as the two-move rounds' (it adds alike to every key code).
int64_t coreFiveCutLoops(const KeyValues& v) {
    return fiveCutLoopRoundsFor(*v.session, twoMoveLength(v),
                                static_cast<uint8_t>(len(v.session->KeyCode)));
}

constexpr std::array<RoundTerm, 11> kTerms = {{
    {"key digest and key-code setup", &setupRounds, &setupRounds},
    {"count search", &countSearch, nullptr},
    {"counted candidate", &countedCandidate, &countedCandidate},
    {"final key-code transposition", &finalTransposition, &finalTransposition},
    {"core two-move rounds", &coreTwoMoveRounds, &coreUndoTwoMoveRounds},
    {"core number rounds", &coreNumberRounds, &coreUndoNumberRounds},
    {"core closing shuffle", &closingShuffle, &closingShuffle},
    {"core closing cut rounds", &closingCuts, &closingCuts},
    {"core closing key transposition", &closingTransposition, &closingTransposition},
    {"core three-cut rounds", &coreThreeCutRounds, &coreThreeCutRounds},
    {"core five-cut loops", &coreFiveCutLoops, &coreFiveCutLoops},
}};

// The characters a searched key code is made of: printable ASCII, hiragana,
// katakana and the unified kanji.
char16_t poolCharacter(std::mt19937& rng) {
    static constexpr std::array<std::pair<char16_t, char16_t>, 4> kRanges = {
        {{u'!', u'~'}, {u'\u3041', u'\u3093'}, {u'\u30A1', u'\u30F6'}, {u'\u4E00', u'\u9FA5'}}};
    const auto& r = kRanges[rng() % kRanges.size()];
    return static_cast<char16_t>(r.first + rng() % static_cast<uint32_t>(r.second - r.first + 1));
}

} // namespace

std::span<const RoundTerm> roadRoundTerms() {
    return kTerms;
}

bool deriveKeyValues(Session& s, const Text& key, Road road, int64_t& derivationPumps) {
    if (!acceptedKey(key)) {
        return false;
    }
    CountingUi ui(key);
    const CommandStages st = CommandStages::standard();
    try {
        // As the commands: the key code taken once, the fields a command
        // clears cleared, then the derivation in the command's order.
        s.clearCommandKeys();
        s.AbortOrError = false;
        s.KeyCode = key;
        s.KeyChecksumValue = 0;
        if (road == Road::Encrypt) {
            s.KeyParameter = keyParameterOf(key);
        }
        st.digestPoolAndKeyFive(s, ui, key);
        st.digestSplit(s, ui);
        st.digestOffsetAndSlice(s, ui, key);
        if (road == Road::Encrypt) {
            st.setKeyCodeEnc(s, ui);
        } else {
            s.KeyParameter = keyParameterOf(key);
            st.setKeyCodeDec(s, ui);
        }
    } catch (const std::exception&) {
        return false;
    }
    derivationPumps = ui.pumps();
    return !s.stopRequested();
}

KeyCost keyCost(Session& s, const Text& key, Road road) {
    KeyCost cost;
    int64_t pumps = 0;
    if (!deriveKeyValues(s, key, road, pumps)) {
        return cost;
    }
    const KeyValues values{&s, pumps};
    cost.total = 0;
    for (const RoundTerm& term : kTerms) {
        const auto rounds = road == Road::Encrypt ? term.encrypt : term.decrypt;
        if (rounds != nullptr) {
            cost.terms.emplace_back(term.name, rounds(values));
            cost.total += cost.terms.back().second;
        }
    }
    return cost;
}

namespace {

void noteCosted(const SearchOptions& options, const Text& key, const KeyCost& cost) {
    if (options.costed != nullptr) {
        options.costed->emplace_back(key, cost);
    }
}

// The costs of `keys` on `road`, worked out by `options.threads` threads, each
// on its own copy of `s` (the copies are made once per call and kept in
// `copies`).
std::vector<KeyCost> costsOf(Session& s, std::vector<Session>& copies, Road road,
                             const std::vector<Text>& keys, const SearchOptions& options) {
    std::vector<KeyCost> costs(keys.size());
    const auto count = static_cast<std::size_t>(std::max(options.threads, 1));
    if (count == 1 || keys.size() < 2) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            costs[i] = keyCost(s, keys[i], road);
            noteCosted(options, keys[i], costs[i]);
        }
        return costs;
    }
    while (copies.size() < count) {
        copies.push_back(s);
    }
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < count; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = t; i < keys.size(); i += count) {
                costs[i] = keyCost(copies[t], keys[i], road);
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        noteCosted(options, keys[i], costs[i]);
    }
    return costs;
}

} // namespace

std::vector<int32_t> screenedLengths(Session& s, Road road, const SearchOptions& options,
                                     int64_t* evaluated) {
    // Which lengths are worth a climb: the best of a few random key codes of
    // each length.
    std::vector<Text> keys;
    for (int32_t length = options.maxLength; length >= options.minLength; --length) {
        std::mt19937 rng(options.seed * 1000u + static_cast<uint32_t>(length));
        for (int32_t i = 0; i < options.screeningKeys; ++i) {
            Text key;
            for (int32_t j = 0; j < length; ++j) {
                key += poolCharacter(rng);
            }
            keys.push_back(std::move(key));
        }
    }
    std::vector<Session> copies;
    const std::vector<KeyCost> costs = costsOf(s, copies, road, keys, options);
    if (evaluated != nullptr) {
        *evaluated += static_cast<int64_t>(keys.size());
    }
    std::vector<std::pair<int64_t, int32_t>> lengths;
    std::size_t next = 0;
    for (int32_t length = options.maxLength; length >= options.minLength; --length) {
        int64_t top = -1;
        for (int32_t i = 0; i < options.screeningKeys; ++i) {
            top = std::max(top, costs[next++].total);
        }
        lengths.emplace_back(top, length);
    }
    // The best first; on equal figures the longer length.
    std::stable_sort(lengths.begin(), lengths.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    lengths.resize(std::min(lengths.size(), static_cast<std::size_t>(options.climbedLengths)));
    std::vector<int32_t> best;
    for (const auto& [screened, length] : lengths) {
        best.push_back(length);
    }
    return best;
}

Found climbLength(Session& s, Road road, int32_t length, const SearchOptions& options) {
    Found climbed;
    std::vector<Session> copies;
    std::mt19937 rng(options.seed * 7919u + static_cast<uint32_t>(length));
    // A readable start, so the key code found shows what the climb changed; a
    // random one when the readable one is refused.
    Text key = left(Text(kReadableStart), length);
    KeyCost current = keyCost(s, key, road);
    noteCosted(options, key, current);
    ++climbed.evaluated;
    for (int attempt = 0; attempt < 100 && current.total < 0; ++attempt) {
        key.clear();
        for (int32_t j = 0; j < length; ++j) {
            key += poolCharacter(rng);
        }
        current = keyCost(s, key, road);
        noteCosted(options, key, current);
        ++climbed.evaluated;
    }
    if (current.total < 0) {
        return climbed;
    }
    for (int32_t pass = 0; pass < options.passes; ++pass) {
        for (std::size_t pos = 0; pos < key.size(); ++pos) {
            // 100 consecutive kanji give every last two digits of a character
            // number.
            const auto first = static_cast<char16_t>(0x4E00 + rng() % 0x5000);
            Text tries;
            for (char16_t c = first; c < first + 100; ++c) {
                tries += c;
            }
            for (int32_t i = 0; i < options.randomTries; ++i) {
                tries += poolCharacter(rng);
            }
            // Every try differs from the key code in this position only, so
            // its cost does not depend on the tries taken before it. The key
            // code's own character, or one taken already, never raises the
            // total again: those are not costed.
            std::vector<Text> candidates;
            Text costed;
            for (char16_t c : tries) {
                if (c != key[pos] && costed.find(c) == Text::npos) {
                    costed += c;
                    candidates.push_back(key);
                    candidates.back()[pos] = c;
                }
            }
            std::vector<KeyCost> costs = costsOf(s, copies, road, candidates, options);
            climbed.evaluated += static_cast<int64_t>(candidates.size());
            // Taken in their order, each change that raises the total.
            for (std::size_t i = 0; i < candidates.size(); ++i) {
                if (costs[i].total > current.total) {
                    key = std::move(candidates[i]);
                    current = std::move(costs[i]);
                }
            }
        }
    }
    climbed.key = key;
    climbed.cost = current;
    return climbed;
}

Found findWorstKey(Session& s, Road road, const SearchOptions& options) {
    Found best;
    for (int32_t length : screenedLengths(s, road, options, &best.evaluated)) {
        const Found climbed = climbLength(s, road, length, options);
        best.evaluated += climbed.evaluated;
        if (!climbed.key.empty() && climbed.cost.total > best.cost.total) {
            best.key = climbed.key;
            best.cost = climbed.cost;
        }
    }
    return best;
}

} // namespace korimaru::worstkey

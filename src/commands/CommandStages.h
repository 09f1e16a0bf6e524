#pragma once

// The stages the encrypt and decrypt commands call, as one set of callables.
//
// The program runs the commands with standard(): every stage is the real one,
// reached through its relay chain where it has one. Tests replace single
// stages (a decrypt core that fails silently once, a compaction that shortens
// the text) to drive the commands down every road they have.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>
#include <functional>

namespace korimaru {

struct CommandStages {
    using TextStage = std::function<Text(Session&, UiPort&, const Text&)>;
    // A stage with a round count, given as decimal text.
    using CountedStage = std::function<Text(Session&, UiPort&, const Text&, const Text&)>;
    using KeyStage = std::function<void(Session&, UiPort&)>;

    // ---- Encrypt road, in its order ----
    TextStage packPhrases; // the twelve pack stages, each on the previous result
    std::function<void(Session&, UiPort&, const Text&, uint8_t&)> checkRepeatedChars;
    // The key-digest values from the key code (Session::KeyCode), in three parts
    // with the commands' stop tests between them: PoolDigits and KeyFive;
    // PoolDigits split into two streams; KeyOffset and KeySlice. The decrypt
    // road runs the same three.
    std::function<void(Session&, UiPort&, const Text&)> digestPoolAndKeyFive;
    std::function<void(Session&, UiPort&)> digestSplit;
    std::function<void(Session&, UiPort&, const Text&)> digestOffsetAndSlice;
    KeyStage setKeyCodeEnc;
    TextStage encodeText;
    TextStage encryptPasses;
    TextStage codesToKanji1;
    TextStage codesToKanji2;
    CountedStage keyTransposeRounds;
    TextStage keyTranspose2;

    // ---- Decrypt road, in its order ----
    TextStage keyUntranspose2;
    KeyStage setKeyCodeDec;
    TextStage kanjiToCodes1;
    TextStage kanjiToCodes2;
    CountedStage keyUntransposeRounds;
    TextStage decryptPasses;
    TextStage decodeText;
    TextStage permuteDigits;   // expiry header
    TextStage mergeTwoStreams; // expiry header
    TextStage unpackPhrases;   // the twelve unpack stages, each on the previous result

    static CommandStages standard();
};

} // namespace korimaru

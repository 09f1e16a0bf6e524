/*
 * Wires the real functions into the set of callables the commands run through, and folds the pack
 * and unpack stage lists into one callable each. Functions whose parameters differ from their
 * stage's are adapted by small lambdas.
 */
#include "commands/CommandStages.h"

#include "cipher/CoreRelays.h"
#include "cipher/passes/CheckRepeatedChars.h"
#include "cipher/passes/PassDriverRelays.h"
#include "key/KeyDigest.h"
#include "key/SetKeyCodeRelays.h"
#include "output/CompactionRelays.h"
#include "output/KeyTranspose.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeComposite.h"
#include "output/PermuteDigitsRelay.h"
#include "phrases/PhrasePacking.h"
#include "phrases/PhraseUnpacking.h"
#include "transforms/MergeTwoStreamsRelay.h"

namespace korimaru {

namespace {

Text applyPackStages(Session& s, UiPort& ui, const Text& text) {
    Text result = text;
    // No stop flag is tested between stages, so the chain runs to its end and a caller has to test
    // afterwards.
    for (PackStage stage : PackPhrasesStages) {
        result = stage(s, ui, result);
    }
    return result;
}

Text applyUnpackStages(Session& s, UiPort& ui, const Text& text) {
    Text result = text;
    for (UnpackStage stage : UnpackPhrasesStages) {
        result = stage(s, ui, result);
    }
    return result;
}

} // namespace

CommandStages CommandStages::standard() {
    // Every callable starts empty, and calling an empty std::function throws, so a stage added to
    // the struct needs its own line here.
    CommandStages st;
    st.packPhrases = &applyPackStages;
    st.checkRepeatedChars = &CheckRepeatedChars;
    st.digestPoolAndKeyFive = [](Session& s, UiPort&, const Text& key) {
        digestPool(s);
        digestKeyFive(s, key);
    };
    // Qualified because the plain name would find the struct's member digestSplit instead of the
    // free function; the same holds for digestOffsetAndSlice.
    st.digestSplit = [](Session& s, UiPort& ui) { korimaru::digestSplit(s, ui); };
    st.digestOffsetAndSlice = [](Session& s, UiPort&, const Text& key) {
        korimaru::digestOffsetAndSlice(s, key);
    };
    st.setKeyCodeEnc = [](Session& s, UiPort& ui) {
        RelaySetKeyCodeEnc(s, ui, &KeyTransposeRounds);
    };
    st.encodeText = &RelayEncodeText;
    st.encryptPasses = &RelayEncryptPasses;
    st.codesToKanji1 = &RelayCodesToKanji1;
    st.codesToKanji2 = &RelayCodesToKanji2;
    st.keyTransposeRounds = &KeyTransposeRounds;
    st.keyTranspose2 = &RelayKeyTranspose2;

    st.keyUntranspose2 = &KeyUntranspose2;
    // The decrypt key set-up also gets the forward KeyTransposeRounds. It is passed directly, so
    // replacing st.keyTransposeRounds does not change either key set-up.
    st.setKeyCodeDec = [](Session& s, UiPort& ui) {
        RelaySetKeyCodeDec(s, ui, &KeyTransposeRounds);
    };
    st.kanjiToCodes1 = &RelayKanjiToCodes1;
    st.kanjiToCodes2 = &RelayKanjiToCodes2;
    st.keyUntransposeRounds = &KeyUntransposeRounds;
    st.decryptPasses = &RelayDecryptPasses;
    st.decodeText = &RelayDecodeText;
    st.permuteDigits = &RelayPermuteDigits;
    st.mergeTwoStreams = &RelayMergeTwoStreams;
    st.unpackPhrases = &applyUnpackStages;
    return st;
}

} // namespace korimaru

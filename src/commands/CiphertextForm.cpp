/*
 * Builds the marked ciphertext from the pass output and takes it apart again. makeCiphertext
 * compacts three arrangements of one text, keeps the shortest, inserts a marker character at
 * markerOffset and transposes the whole; readCiphertext expects that last transposition already
 * undone, removes the marker and lets it choose the way back. Both recompute the marker's place
 * and the count separator from the key, KeyOffset and DataText1, so these must hold the same
 * values on both roads.
 */
#include "commands/CiphertextForm.h"

#include "key/KeyDigitSum.h"
#include "output/generated/MarkerKanji.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

// The largest round count the count search can write (SearchRounds - 1).
constexpr int32_t MaxCountedRounds = 26;

Text compact(Session& s, UiPort& ui, const CommandStages& st, const Text& text) {
    return st.codesToKanji2(s, ui, st.codesToKanji1(s, ui, text));
}

Text expand(Session& s, UiPort& ui, const CommandStages& st, const Text& text) {
    return st.kanjiToCodes2(s, ui, st.kanjiToCodes1(s, ui, text));
}

// The values double as indexes into makeCiphertext's candidates array, so their order must match
// the order in which it is filled.
enum class Candidate { Plain, Reversed, Counted };

std::u16string_view markerString(Candidate c) {
    switch (c) {
    case Candidate::Plain:
        return MarkerKanjiA;
    case Candidate::Reversed:
        return MarkerKanjiB;
    case Candidate::Counted:
        return MarkerKanjiC;
    }
    return {};
}

// The number the ASCII digits right after position `at` (1-based) spell, or
// nothing when it lies outside 1..MaxCountedRounds (no digit reads 0) or has a
// leading zero.
std::optional<int32_t> countAfter(const Text& text, int64_t at) {
    // The encrypt side writes no leading zero.
    if (static_cast<std::size_t>(at) < text.size() && text[static_cast<std::size_t>(at)] == u'0') {
        return std::nullopt;
    }
    int32_t value = 0;
    // `at` is 1-based, so taken as a 0-based index it already points behind the separator.
    for (std::size_t i = static_cast<std::size_t>(at); i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') {
            break;
        }
        value = value * 10 + (c - u'0');
        // Testing inside the loop ends a long run of digits before the value can overflow.
        if (value > MaxCountedRounds) {
            return std::nullopt;
        }
    }
    if (value < 1) {
        return std::nullopt;
    }
    return value;
}

} // namespace

int32_t separatorIndex(const Text& key) {
    return keyDigitSum(key);
}

char16_t countSeparator(const Text& key, const Text& dataText) {
    const int32_t index = separatorIndex(key);
    if (index < 1 || index > len(dataText)) {
        raise(ErrorKind::Subscript, "countSeparator: position beyond the data window's text");
    }
    const Text source = key.size() % 2 == 0 ? dataText : reversed(dataText);
    return source[static_cast<std::size_t>(index - 1)];
}

int32_t markerOffset(const Text& key, uint8_t keyOffset) {
    // With a 16-character key, keyOffset 23 gives 2 + 3 = 5 and keyOffset 20 gives 2 + 2 = 4.
    int32_t d = keyOffset <= 9 ? keyOffset : keyOffset % 10;
    if (d == 0) {
        d = 2;
    }
    return len(key) / 7 + d;
}

int32_t searchRounds(const Text& key) {
    // A 38-character key gives 7 + 20 = 27 rounds, so the count written is at most 26; a
    // 40-character key could write 27, which countAfter refuses.
    return len(key) / 5 + 20;
}

std::optional<Text> makeCiphertext(Session& s, UiPort& ui, const CommandStages& st,
                                   const Text& passOutput, const Text& key) {
    const char16_t separator = countSeparator(key, s.Tables.DataText1);

    std::array<Text, 3> candidates;
    candidates[0] = compact(s, ui, st, passOutput);
    if (s.stopRequested()) {
        return std::nullopt;
    }
    candidates[1] = compact(s, ui, st, reversed(passOutput));
    if (s.stopRequested()) {
        return std::nullopt;
    }

    // The count search works on a running text of its own: each round goes on
    // from the previous round's transposed and compacted text.
    Text running = passOutput;
    int32_t previous = 0;
    int32_t best = 0;
    const int32_t rounds = searchRounds(key);
    for (int32_t k = 1; k <= rounds; ++k) {
        ui.pumpMessages();
        running = st.keyTransposeRounds(s, ui, running, numberText(k));
        if (s.stopRequested()) {
            return std::nullopt;
        }
        running = compact(s, ui, st, running);
        if (s.stopRequested()) {
            return std::nullopt;
        }
        // best ends as the last round that came out shorter than the round before it, not as the
        // shortest of all; round 1 has no predecessor and never counts. Lengths 50, 48, 49, 47, 47
        // give best = 4 and so a count of 3.
        if (len(running) < previous && previous > 0) {
            best = k;
        }
        previous = len(running);
    }
    const int32_t counted = best >= 2 ? best - 1 : 1;
    const Text countText = numberText(counted);
    // Made afresh from passOutput, not taken from running: that text was transposed and compacted
    // again in each round, which a single count could not undo.
    candidates[2] = compact(s, ui, st, st.keyTransposeRounds(s, ui, passOutput, countText));
    if (s.stopRequested()) {
        return std::nullopt;
    }
    candidates[2] += separator;
    candidates[2] += countText;

    // The shortest wins; a later candidate must be strictly shorter.
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (candidates[i].size() < candidates[chosen].size()) {
            chosen = i;
        }
    }
    const Text& c = candidates[chosen];
    const int32_t offset = markerOffset(key, s.KeyOffset);
    if (len(c) < offset) {
        raise(ErrorKind::InvalidArgument,
              "makeCiphertext: candidate shorter than the marker offset");
    }
    const std::u16string_view markers = markerString(static_cast<Candidate>(chosen));
    Text marked = left(c, offset);
    // The offset also picks which character of the string is used. The reader tests only
    // membership, so a character shared by two strings would be read as the earlier candidate.
    marked += markers[static_cast<std::size_t>(offset - 1)];
    marked += mid(c, offset + 1);

    Text cipher = st.keyTranspose2(s, ui, marked);
    if (s.stopRequested()) {
        return std::nullopt;
    }
    return cipher;
}

Text readCiphertext(Session& s, UiPort& ui, const CommandStages& st, const Text& text,
                    const Text& key) {
    const int32_t offset = markerOffset(key, s.KeyOffset);
    if (len(text) < offset + 1) {
        raise(ErrorKind::InvalidArgument, "readCiphertext: no marker");
    }
    const char16_t marker = text[static_cast<std::size_t>(offset)];
    Text working = left(text, offset) + mid(text, offset + 2);
    const char16_t separator = countSeparator(key, s.Tables.DataText1);

    if (MarkerKanjiA.find(marker) != std::u16string_view::npos) {
        return expand(s, ui, st, working);
    }
    if (MarkerKanjiB.find(marker) != std::u16string_view::npos) {
        return reversed(expand(s, ui, st, working));
    }
    if (MarkerKanjiC.find(marker) == std::u16string_view::npos) {
        // The character at the marker's place is already gone from this text, and no flag is set.
        return working;
    }
    const int64_t at = findLast(working, Text(1, separator));
    const std::optional<int32_t> counted = at == 0 ? std::nullopt : countAfter(working, at);
    if (!counted) {
        s.AbortOrError = true;
        return working;
    }
    const Text countText = numberText(*counted);
    // Cuts the separator and the digits, 3 characters for "26". A leading zero would be missing
    // from countText and make the cut too short, which is why countAfter refuses it.
    working = left(working, len(working) - len(countText) - 1);
    // The encrypt side transposed first and compacted last, so expanding has to come first here.
    return st.keyUntransposeRounds(s, ui, expand(s, ui, st, working), countText);
}

} // namespace korimaru

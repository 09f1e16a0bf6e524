#include "codes/CodeAlphabets.h"
#include "codes/FourDigitCodes.h"
#include "runtime/Check.h"
#include "runtime/PumpRounds.h"

namespace korimaru {

namespace {

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The length of the tail the encoder carries (see CodeAlphabets.h).
size_t tailLength(const Text& text) {
    const size_t n = text.size();
    if (n != 0 && !isAsciiDigit(text[n - 1])) {
        return 0;
    }
    if (n < 3) {
        raise(ErrorKind::InvalidArgument,
              "code alphabet encoder: the tail test reads before the start of a text of " +
                  std::to_string(n) + " characters");
    }
    if (isAsciiDigit(text[n - 3])) {
        return 3;
    }
    return isAsciiDigit(text[n - 2]) ? 2 : 1;
}

} // namespace

Text TextToDigits(Session& s, UiPort& ui, CodeAlphabet alphabet, const Text& text) {
    const CharList& list = alphabetList(s.Tables, alphabet);
    // Without the start-up lists every character would quietly code as -0001.
    KORIMARU_CHECK(list.Items.size() == static_cast<size_t>(kSingleCodes),
                   "a code alphabet is used before start-up built its list");
    const size_t body = text.size() - tailLength(text);
    const bool spaced = TextView(text).substr(0, body).find(u' ') != TextView::npos;
    Text out;
    out.reserve(body * 4 + 3);
    bool afterSpace = false;
    for (size_t i = 0; i < body; ++i) {
        ui.pumpMessages();
        const char16_t c = text[i];
        if (!spaced) {
            appendFourDigitCode(out, list.indexOf(c)); // -1 for a character not in the list
        } else if (c == u' ') {
            afterSpace = true;
        } else {
            // The list box's scan lets the window breathe before every item it
            // reads: up to the item found, or the whole list for a character
            // it does not hold. The reverse index finds the item at once.
            const int32_t j = list.indexOf(c);
            passPumps(ui, j >= 0 ? int64_t{j} + 1 : static_cast<int64_t>(list.Items.size()));
            if (j >= 0) {
                appendFourDigitCode(out, afterSpace ? j + kSpaceCodeBase : j);
                afterSpace = false;
            }
        }
        if (s.stopRequested()) {
            break;
        }
    }
    out.append(text, body);
    return out;
}

} // namespace korimaru

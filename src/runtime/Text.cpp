/*
 * Implements 1-based cutting, searching, padding and UTF conversion on top of the standard
 * library's 0-based strings. Signed counts and starts are checked first, through two shared
 * helpers that raise, and only then turned into unsigned offsets, so a negative number never
 * becomes a huge size. Functions that return a Text build a new one, while trimBlanksView hands
 * back a view into its caller's characters. Nothing here keeps state between calls.
 */
#include "runtime/Text.h"

#include <algorithm>
#include <limits>

namespace korimaru {

namespace {

constexpr char16_t kBlank = u' ';

void requireCount(int64_t count, const char* what) {
    if (count < 0) {
        raise(ErrorKind::InvalidArgument, std::string(what) + ": negative count");
    }
}

void requireStart(int64_t start, const char* what) {
    if (start < 1) {
        raise(ErrorKind::InvalidArgument, std::string(what) + ": start below 1");
    }
}

// The folding of Compare::Folded (see Text.h).
char16_t foldText(char16_t c) {
    // The ideographic space lies outside the full-width range tested next, so it needs its own
    // case.
    if (c == u'\u3000') {
        return kBlank;
    }
    // Must come before the case step: U+FF41 becomes 0x61 ('a') here and 'A' below.
    if (c >= u'\uFF01' && c <= u'\uFF5E') {
        c = static_cast<char16_t>(c - 0xFF01 + 0x21);
    }
    if (c >= u'a' && c <= u'z') {
        c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return c;
}

} // namespace

int32_t len(TextView t) {
    // Tested before the cast, which would otherwise turn an oversized length into a wrong count.
    if (t.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        raise(ErrorKind::Overflow, "len: text too long");
    }
    return static_cast<int32_t>(t.size());
}

Text left(TextView t, int64_t count) {
    requireCount(count, "left");
    // The minimum is taken in 64 bits, so a huge count shrinks to the text's length before it is
    // narrowed to size_t.
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(count), t.size());
    return Text(t.substr(0, n));
}

Text right(TextView t, int64_t count) {
    requireCount(count, "right");
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(count), t.size());
    // n is at most the size, so the subtraction cannot wrap.
    return Text(t.substr(t.size() - n));
}

Text mid(TextView t, int64_t start, int64_t count) {
    requireStart(start, "mid");
    requireCount(count, "mid");
    // Returns early because substr throws std::out_of_range for an offset beyond the size.
    if (static_cast<uint64_t>(start) > t.size()) {
        return Text();
    }
    const size_t from = static_cast<size_t>(start - 1);
    // Limits the count by what remains instead of adding start and count, which could overflow.
    // For mid("abcde", 4, 10), from is 3 and n is min(10, 2) = 2, giving "de".
    const size_t n = std::min<uint64_t>(static_cast<uint64_t>(count), t.size() - from);
    return Text(t.substr(from, n));
}

Text mid(TextView t, int64_t start) {
    requireStart(start, "mid");
    if (static_cast<uint64_t>(start) > t.size()) {
        return Text();
    }
    return Text(t.substr(static_cast<size_t>(start - 1)));
}

int64_t find(TextView haystack, TextView needle, int64_t start, Compare mode) {
    requireStart(start, "find");
    const uint64_t size = haystack.size();
    // A start of size + 1 passes, so an empty needle can be found just behind the last character:
    // in "abc" start 4 gives 4, start 5 gives 0.
    if (static_cast<uint64_t>(start) > size + 1) {
        return 0;
    }
    const size_t from = static_cast<size_t>(start - 1);
    if (needle.empty()) {
        return start;
    }
    if (mode == Compare::Binary) {
        const size_t at = haystack.find(needle, from);
        return at == TextView::npos ? 0 : static_cast<int64_t>(at) + 1;
    }
    if (needle.size() > size) {
        return 0;
    }
    // Folding maps one unit to one unit, so a match's position in the folded text is also its
    // position in the original.
    for (size_t i = from; i + needle.size() <= size; ++i) {
        bool match = true;
        for (size_t k = 0; k < needle.size(); ++k) {
            if (foldText(haystack[i + k]) != foldText(needle[k])) {
                match = false;
                break;
            }
        }
        if (match) {
            return static_cast<int64_t>(i) + 1;
        }
    }
    return 0;
}

int64_t findLast(TextView haystack, TextView needle) {
    if (needle.empty()) {
        return static_cast<int64_t>(haystack.size()) + 1;
    }
    const size_t at = haystack.rfind(needle);
    return at == TextView::npos ? 0 : static_cast<int64_t>(at) + 1;
}

bool contains(TextView haystack, TextView needle) {
    return haystack.find(needle) != TextView::npos;
}

Text replaceAll(TextView t, TextView what, TextView with) {
    // An empty pattern would match at `from` without moving it, and the loop below would never
    // end.
    if (what.empty()) {
        return Text(t);
    }
    Text out;
    out.reserve(t.size());
    size_t from = 0;
    // `from` walks the source, not the output. Replacing "ab" by "X" in "abcab" matches at 0 and
    // 3, copies the "c" between them and gives "XcX".
    while (true) {
        const size_t at = t.find(what, from);
        if (at == TextView::npos) {
            break;
        }
        out.append(t.substr(from, at - from));
        out.append(with);
        from = at + what.size();
    }
    out.append(t.substr(from));
    return out;
}

Text removeAll(TextView t, TextView what) {
    return replaceAll(t, what, TextView());
}

Text reversed(TextView t) {
    return Text(t.rbegin(), t.rend());
}

Text joined(std::span<const TextView> parts) {
    // Adds up the sizes first so that the result is allocated once.
    size_t size = 0;
    for (TextView p : parts) {
        size += p.size();
    }
    Text t;
    t.reserve(size);
    for (TextView p : parts) {
        t += p;
    }
    return t;
}

Text trimLeftBlanks(TextView t) {
    const size_t first = t.find_first_not_of(kBlank);
    return first == TextView::npos ? Text() : Text(t.substr(first));
}

Text trimRightBlanks(TextView t) {
    const size_t last = t.find_last_not_of(kBlank);
    return last == TextView::npos ? Text() : Text(t.substr(0, last + 1));
}

// The view is valid only while the text behind `t` lives unchanged.
TextView trimBlanksView(TextView t) {
    const size_t first = t.find_first_not_of(kBlank);
    if (first == TextView::npos) {
        return {};
    }
    // A non-blank exists by now, so this search cannot fail. For "  ab " first is 2 and last is 3,
    // a length of 2.
    const size_t last = t.find_last_not_of(kBlank);
    return t.substr(first, last - first + 1);
}

Text trimBlanks(TextView t) {
    return Text(trimBlanksView(t));
}

Text repeated(int64_t count, TextView ch) {
    requireCount(count, "repeated");
    if (ch.empty()) {
        raise(ErrorKind::InvalidArgument, "repeated: empty character");
    }
    // The same limit as in len, so the length of a repeated text always fits its 32-bit count.
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        raise(ErrorKind::Overflow, "repeated: text too long");
    }
    return Text(static_cast<size_t>(count), ch.front());
}

Text blanks(int64_t count) {
    return repeated(count, u" ");
}

Text fixedWidth(TextView t, int64_t width) {
    requireCount(width, "fixedWidth");
    // An exact fit also returns here, so the padding below adds at least one blank.
    if (static_cast<uint64_t>(width) <= t.size()) {
        return Text(t.substr(0, static_cast<size_t>(width)));
    }
    Text out(t);
    out.append(blanks(width - static_cast<int64_t>(t.size())));
    return out;
}

int32_t charCode(TextView t) {
    if (t.empty()) {
        raise(ErrorKind::InvalidArgument, "charCode: empty text");
    }
    const int32_t unit = t.front();
    return unit >= 0x8000 ? unit - 0x10000 : unit;
}

Text charOf(int64_t code) {
    if (code < -32768 || code > 65535) {
        raise(ErrorKind::InvalidArgument, "charOf: code out of range");
    }
    // Undoes charCode's sign shift: -143 + 65536 = 65393 (U+FF71), the same unit that code 65393
    // gives.
    const int64_t unit = code < 0 ? code + 0x10000 : code;
    return Text(1, static_cast<char16_t>(unit));
}

Text fromUtf8(std::string_view s) {
    Text out;
    // The byte count is enough room, since no sequence yields more units than it has bytes.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto byteAt = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        const unsigned char b0 = byteAt(i);
        uint32_t cp = 0;
        size_t extra = 0;
        // The smallest code point that needs this sequence length; anything below it is an
        // overlong encoding.
        uint32_t minimum = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1Fu;
            extra = 1;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0Fu;
            extra = 2;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07u;
            extra = 3;
            minimum = 0x10000;
        } else {
            // A stray continuation byte or an impossible lead costs one byte, and decoding resumes
            // at the next.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // k counts the lead byte and the continuation bytes found so far.
        size_t k = 1;
        while (k <= extra && i + k < n && (byteAt(i + k) & 0xC0) == 0x80) {
            cp = (cp << 6) | (byteAt(i + k) & 0x3Fu);
            ++k;
        }
        if (k <= extra) { // truncated sequence: replace what was read
            out.push_back(u'\uFFFD');
            // Skips only the bytes that belonged together, so the one that broke the sequence is
            // read afresh: E3 81 41 gives U+FFFD, then "A".
            i += k;
            continue;
        }
        // Rejects well-shaped sequences with a forbidden value, such as C0 80 (overlong zero) or
        // an encoded surrogate; the whole sequence becomes one U+FFFD.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            i += extra + 1;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the 20-bit rest into two halves: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return out;
}

std::string toUtf8(TextView t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        uint32_t cp = t[i];
        // The bounds test precedes both reads of t[i + 1], so a high surrogate at the very end
        // falls through to the replacement below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
            t[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00u);
            // Steps over the low half, which would otherwise be taken for a lone surrogate.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Four, six and six bits go into the three bytes: U+3042 becomes E3 81 82.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace korimaru

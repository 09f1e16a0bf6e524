#pragma once

// Text and the exact string semantics every stage relies on: one UTF-16 code
// unit is one character, positions are 1-based, and every out-of-range
// argument raises a RuntimeError instead of doing anything undefined.
//
// These are the classic string primitives the cipher is written in
// (Len, Left, Right, Mid, InStr, InStrRev, Replace, StrReverse, Trim, AscW,
// ChrW, String, fixed-length strings), each written once, here.

#include "runtime/RuntimeError.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korimaru {

using Text = std::u16string;
using TextView = std::u16string_view;

// Number of characters (code units), as the signed 32-bit count the stages use.
// (A text longer than 2,147,483,647 units raises Overflow.)
int32_t len(TextView t);

// Cuts. A count past the end takes what there is; a negative count, or a start
// below 1, raises InvalidArgument; a start past the end gives the empty text.
// Both arguments are checked before anything else, so mid("abc", 9, -1) raises.
Text left(TextView t, int64_t count);
Text right(TextView t, int64_t count);
Text mid(TextView t, int64_t start, int64_t count);
Text mid(TextView t, int64_t start); // to the end

// How find compares.
//  - Binary: code unit by code unit (the default, and what every cipher stage
//    uses).
//  - Folded: the classic text comparison, as far as this system needs it (the
//    decrypt command's blank search): ASCII letters ignore case and
//    the full-width forms U+FF01-U+FF5E and the ideographic space U+3000 equal
//    their ASCII twins U+0021-U+007E and U+0020 (so a full-width letter also
//    ignores case). Every other unit compares exactly.
enum class Compare { Binary, Folded };

// Search (InStr): 1-based position of the first occurrence at or after
// `start`, 0 when absent or when start > len + 1. An empty needle is found at
// `start` (when start <= len + 1). A start below 1 raises InvalidArgument.
int64_t find(TextView haystack, TextView needle, int64_t start = 1, Compare mode = Compare::Binary);
// Search from the end (InStrRev): 1-based position of the last occurrence
// (binary comparison), 0 when absent; an empty needle gives len + 1.
int64_t findLast(TextView haystack, TextView needle);
// Whether `needle` occurs in `haystack` (binary comparison; an empty needle
// always does).
bool contains(TextView haystack, TextView needle);

// Replace every occurrence (Replace), binary comparison, scanning left to
// right and never overlapping: after a match the scan goes on behind it
// ("aaa" with "aa" -> "b" gives "ba"); replaced text is never rescanned. An
// empty `what` leaves the text unchanged.
Text replaceAll(TextView t, TextView what, TextView with);
// Removing a text from another: replaceAll(t, what, u"").
Text removeAll(TextView t, TextView what);

// The code units in reverse order (StrReverse; a surrogate pair is two units
// and is reversed like any two characters).
Text reversed(TextView t);

// The texts one after the other, in order (a long constant text stored as
// several shorter ones, put back together).
Text joined(std::span<const TextView> parts);

// Trims U+0020 only (never tabs, line ends or U+3000).
Text trimBlanks(TextView t);
// The same cut as a view into `t`, for a text that must not be copied (the
// key code).
TextView trimBlanksView(TextView t);
Text trimLeftBlanks(TextView t);
Text trimRightBlanks(TextView t);

// `count` copies of the first character of `ch` (String(n, c)). A negative
// count or an empty `ch` raises InvalidArgument.
Text repeated(int64_t count, TextView ch);
// `count` blanks (Space(n)); a negative count raises InvalidArgument.
Text blanks(int64_t count);

// A text in a fixed-length buffer of `width` characters (String * n): a longer
// text keeps its first `width` characters, a shorter one is padded on the
// right with blanks. A negative width raises InvalidArgument.
Text fixedWidth(TextView t, int64_t width);

// Signed character code (AscW): the first code unit as a signed 16-bit number
// (a unit of U+8000 and above is negative: U+FF71 -> -143, U+8000 -> -32768).
// An empty text raises InvalidArgument.
int32_t charCode(TextView t);
// The one-character text of a code (ChrW); negative codes -32768..-1 stand for
// U+8000..U+FFFF. Anything outside -32768..65535 raises InvalidArgument.
Text charOf(int64_t code);

// A fixed-length text (String * N): storing a shorter text pads it with blanks
// on the right, a longer one keeps its first N characters. With N = 1, storing
// an empty text leaves one blank and a longer text keeps its first character
// (so the decimal text of a negative number leaves its "-").
template <int64_t N> class FixedText {
    static_assert(N > 0);

public:
    FixedText() : value_(static_cast<size_t>(N), u' ') {}
    explicit FixedText(TextView t) { *this = t; }
    FixedText& operator=(TextView t) {
        value_ = fixedWidth(t, N);
        return *this;
    }
    void blank() { value_.assign(static_cast<size_t>(N), u' '); }
    const Text& text() const { return value_; }
    operator const Text&() const { return value_; }
    char16_t unit() const { return value_[0]; }
    bool operator==(const FixedText&) const = default;

private:
    Text value_;
};

using CharSlot = FixedText<1>;

// Conversions at the edges (tests, messages, constants written in source).
// UTF-8 in: invalid sequences become U+FFFD. UTF-8 out: a lone surrogate
// becomes U+FFFD. Neither is used inside the cipher.
Text fromUtf8(std::string_view s);
std::string toUtf8(TextView t);

} // namespace korimaru

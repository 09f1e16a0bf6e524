/*
 * Converts between text and numbers and does range-checked arithmetic, reporting failures through
 * raise. One grammar, parseNumber, serves both kinds of reading: readNumber skips blanks
 * everywhere and ignores what follows the number, while toNumberStrict demands that the whole
 * trimmed text be one. Narrowing a double rounds halves to even before the range test, and the
 * integer helpers compute in 64 bits before they narrow. Parsing and rounding turn negative zero
 * into plain zero.
 */
#include "runtime/Number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace korimaru {

namespace {

// The characters the reading rule skips wherever they stand.
bool isSkipped(char16_t c) {
    // A carriage return is not in the set, so it ends a number.
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Gives -1 for anything else, including the 0 that peek returns at the end. Octal uses it too,
// with parseRadix refusing digits not below the base.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// A reading position over a text that, in the lenient mode, steps over the
// skipped characters before every look.
class Reader {
public:
    Reader(TextView t, bool skipInside) : t_(t), skip_(skipInside) {}

    // The next character that counts, or 0 at the end.
    char16_t peek() {
        // Looking already moves past skipped characters, so position() may differ before and after
        // a peek.
        settle();
        return i_ < t_.size() ? t_[i_] : char16_t(0);
    }
    // Call it only after peek has shown a character; at the end it would step beyond the text.
    void take() {
        settle();
        ++i_;
    }
    size_t position() const { return i_; }
    void restore(size_t at) { i_ = at; }
    bool atEnd() {
        settle();
        return i_ >= t_.size();
    }

private:
    void settle() {
        if (skip_) {
            while (i_ < t_.size() && isSkipped(t_[i_])) {
                ++i_;
            }
        }
    }

    TextView t_;
    bool skip_;
    size_t i_ = 0;
};

struct Parsed {
    bool isNumber = false; // the text begins with a number
    double value = 0;
};

// &H / &O after the "&" and the letter have been taken.
Parsed parseRadix(Reader& r, int base) {
    uint64_t value = 0;
    bool tooLarge = false;
    int digits = 0;
    while (true) {
        const int d = hexValue(r.peek());
        if (d < 0 || d >= base) {
            break;
        }
        r.take();
        ++digits;
        if (!tooLarge) {
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            // Accumulation stops here, so a long run of digits cannot wrap the 64-bit value; the
            // remaining digits are still consumed.
            if (value > 0xFFFFFFFFull) {
                tooLarge = true;
            }
        }
    }
    Parsed p;
    // "&H" without a digit is no number, and the caller moves the reader back.
    if (digits == 0) {
        return p;
    }
    if (tooLarge) {
        raise(ErrorKind::Overflow, "number: &H/&O value beyond 32 bits");
    }
    p.isNumber = true;
    // The size of the value picks the signed width, not the number of digits written: &HFFFF and
    // &H0000FFFF are both -1, &H8000 is -32768, &H10000 is 65536 and &HFFFFFFFF is -1 again.
    if (value <= 0xFFFFull) {
        p.value = static_cast<double>(value >= 0x8000ull ? static_cast<int64_t>(value) - 0x10000
                                                         : static_cast<int64_t>(value));
    } else {
        p.value =
            static_cast<double>(value >= 0x80000000ull ? static_cast<int64_t>(value) - 0x100000000ll
                                                       : static_cast<int64_t>(value));
    }
    return p;
}

// The number at the reader's position, by the reading rule's grammar. Leaves
// the reader just after the number (or where it stood when there is none).
Parsed parseNumber(Reader& r) {
    const size_t begin = r.position();
    Parsed none;

    // Tested before the sign, so a signed form such as "-&H10" is no number.
    if (r.peek() == u'&') {
        r.take();
        const char16_t letter = r.peek();
        int base = 0;
        if (letter == u'H' || letter == u'h') {
            base = 16;
        } else if (letter == u'O' || letter == u'o') {
            base = 8;
        }
        if (base == 0) {
            r.restore(begin);
            return none;
        }
        r.take();
        Parsed p = parseRadix(r, base);
        if (!p.isNumber) {
            r.restore(begin);
        }
        return p;
    }

    std::string ascii; // what std::from_chars reads: digits, ".", "e", sign
    // Kept out of ascii and applied at the end, because from_chars does not accept a leading plus.
    bool negative = false;
    if (r.peek() == u'+' || r.peek() == u'-') {
        negative = r.peek() == u'-';
        r.take();
    }
    int intDigits = 0;    // integer digits after leading zeros
    int leadingZeros = 0; // zeros of the fraction before its first non-zero digit
    bool nonZero = false; // some digit is not 0
    int digitCount = 0;
    while (isDigit(r.peek())) {
        const char16_t c = r.peek();
        r.take();
        ++digitCount;
        // Counts from the first non-zero digit on, so "00120" gives 3.
        if (c != u'0' || nonZero) {
            nonZero = true;
            ++intDigits;
        }
        ascii.push_back(static_cast<char>(c));
    }
    if (r.peek() == u'.') {
        r.take();
        ascii.push_back('.');
        while (isDigit(r.peek())) {
            const char16_t c = r.peek();
            r.take();
            ++digitCount;
            if (!nonZero) {
                if (c == u'0') {
                    // "0.0012" gives 2. Together with intDigits this places the leading digit if
                    // the conversion goes out of range.
                    ++leadingZeros;
                } else {
                    nonZero = true;
                }
            }
            ascii.push_back(static_cast<char>(c));
        }
    }
    if (!ascii.empty() && ascii.back() == '.') {
        ascii.pop_back(); // "5." is 5
    }
    // Covers a lone sign or point, and guarantees that ascii is not empty when front() is called
    // below.
    if (digitCount == 0) {
        r.restore(begin);
        return none;
    }
    if (ascii.front() == '.') {
        ascii.insert(ascii.begin(), '0');
    }

    // Exponent: a letter, an optional sign and at least one digit.
    int64_t exponent = 0; // saturated, only to tell overflow from underflow
    const size_t beforeExponent = r.position();
    const char16_t e = r.peek();
    // D is accepted like E and passed on as "e", so "1D3" is 1000.
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        r.take();
        std::string expText = "e";
        bool expNegative = false;
        if (r.peek() == u'+' || r.peek() == u'-') {
            expNegative = r.peek() == u'-';
            expText.push_back(static_cast<char>(r.peek()));
            r.take();
        }
        int expDigits = 0;
        while (isDigit(r.peek())) {
            const char16_t c = r.peek();
            r.take();
            ++expDigits;
            expText.push_back(static_cast<char>(c));
            // Stops growing after seven digits, so a very long exponent cannot overflow;
            // from_chars still gets all the digits.
            if (exponent < 1000000) {
                exponent = exponent * 10 + (c - u'0');
            }
        }
        if (expDigits == 0) {
            // In "12E" or "5e+" the letter does not belong to the number: the lenient reader
            // returns 12 or 5, and the strict one fails on the rest.
            r.restore(beforeExponent);
        } else {
            ascii += expText;
            if (expNegative) {
                exponent = -exponent;
            }
        }
    }

    Parsed p;
    p.isNumber = true;
    // Zero stays zero under any exponent, so "0E999999" never reaches the range handling.
    if (!nonZero) {
        p.value = 0;
        return p;
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                           std::chars_format::general);
    (void)ptr;
    // from_chars reports too large and too small with the same code. For "1E400" the leading digit
    // has exponent 0, and 0 + 400 is positive, so it overflows; "1E-400" gives a negative sum and
    // becomes 0.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && std::isinf(value))) {
        // Decimal exponent of the leading digit, to tell overflow from underflow.
        const int64_t lead = intDigits > 0 ? intDigits - 1 : -(leadingZeros + 1);
        if (lead + exponent > 0) {
            raise(ErrorKind::Overflow, "number: beyond the double range");
        }
        value = 0;
    } else if (ec != std::errc()) {
        raise(ErrorKind::TypeMismatch, "number: unreadable"); // cannot happen
    }
    if (negative) {
        value = -value;
    }
    p.value = value == 0 ? 0.0 : value;
    return p;
}

Text asciiText(std::string_view s) {
    return Text(s.begin(), s.end());
}

// The decimal digits of a whole magnitude m >= 0, 15 significant digits and
// zeros from 1E15 on.
std::string wholeDigits(double m) {
    char buf[64];
    if (m < 1e15) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(m));
        return std::string(buf, res.ptr);
    }
    // d.dddddddddddddde+XX
    const auto res = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i) {
        if (sci[i] != '.') {
            digits.push_back(sci[i]);
        }
    }
    const int exp10 = std::stoi(sci.substr(ePos + 1));
    // exp10 >= 15 here, so the 15 digits are followed by exp10 - 14 zeros.
    digits.append(static_cast<size_t>(exp10 - 14), '0');
    return digits;
}

} // namespace

// ---------------------------------------------------------------------------

double readNumber(TextView t) {
    Reader r(t, true);
    return parseNumber(r).value;
}

// Blanks are dropped at the two ends only: " 12 " is 12, but "1 2" raises TypeMismatch, as does an
// empty text.
double toNumberStrict(TextView t) {
    size_t first = 0;
    size_t last = t.size();
    while (first < last && isSkipped(t[first])) {
        ++first;
    }
    while (last > first && isSkipped(t[last - 1])) {
        --last;
    }
    const TextView core = t.substr(first, last - first);
    Reader r(core, false);
    const Parsed p = parseNumber(r);
    if (!p.isNumber || !r.atEnd()) {
        raise(ErrorKind::TypeMismatch, "strict conversion: not a number");
    }
    return p.value;
}

Text numberText(double value) {
    if (!std::isfinite(value)) {
        raise(ErrorKind::FloatingPoint, "numberText: not a finite number");
    }
    if (value == 0) {
        return u"0";
    }
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        return numberText(static_cast<int64_t>(value));
    }
    char buf[64];
    // Fifteen significant digits, so 1E15 is written "1E+15" and 0.00001 is "1E-05".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return asciiText(s);
}

Text numberText(int64_t value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return asciiText(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

// Goes through the text on purpose of the rule below, so the 15-digit form is what gets rounded:
// 2.4999999999999996 reads as "2.5" and formats as 3.
Text formatNumber(double value, TextView pattern) {
    return formatNumber(numberText(value), pattern);
}

Text formatNumber(TextView valueText, TextView pattern) {
    const double value = readNumber(valueText);
    if (pattern.empty()) {
        return numberText(value);
    }
    // The magnitude is rounded and the sign added afterwards, so -2.5 gives -3. -0.4 rounds to
    // zero and loses its sign.
    const double magnitude = roundHalfAway(std::fabs(value));
    const std::string digits = wholeDigits(magnitude);
    const bool negative = value < 0 && magnitude != 0;

    Text out;
    out.reserve(pattern.size() + digits.size() + 1);
    if (negative) {
        out.push_back(u'-');
    }
    size_t places = 0;
    for (char16_t c : pattern) {
        if (c == u'0') {
            ++places;
        }
    }
    // A pattern without digit places is a prefix: "No" with 7 gives "No7".
    if (places == 0) {
        out.append(pattern);
        out.append(asciiText(digits));
        return out;
    }
    // remaining: the digit places at or right of the current character.
    size_t remaining = places;
    bool first = true;
    // Digits are aligned to the right end of the places, and surplus ones go before the first
    // place. With "00-00", 12345 gives "123-45" and 7 gives "00-07".
    for (char16_t c : pattern) {
        if (c != u'0') {
            out.push_back(c);
            continue;
        }
        if (first) {
            first = false;
            if (digits.size() > remaining) { // surplus leading digits
                out.append(
                    asciiText(std::string_view(digits).substr(0, digits.size() - remaining)));
            }
        }
        if (digits.size() >= remaining) {
            out.push_back(static_cast<char16_t>(digits[digits.size() - remaining]));
        } else {
            out.push_back(u'0');
        }
        --remaining;
    }
    return out;
}

// ---------------------------------------------------------------------------

double roundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    double r = std::round(value); // halves away from zero
    if (std::fabs(r - value) == 0.5) {
        // Reached only on an exact half. For 2.5, round(1.25) doubled is 2; for 3.5, round(1.75)
        // doubled is 4.
        r = 2.0 * std::round(value / 2.0);
    }
    return r == 0 ? 0.0 : r;
}

double roundHalfAway(double value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double r = std::round(value);
    return r == 0 ? 0.0 : r;
}

uint8_t toByte(double value) {
    const double r = roundHalfEven(value);
    // Written as a negated test so that NaN, which fails every comparison, raises too. Rounding
    // comes first: 254.5 passes as 254, while 255.5 becomes 256 and raises.
    if (!(r >= 0.0 && r <= 255.0)) {
        raise(ErrorKind::Overflow, "conversion to a byte out of range");
    }
    return static_cast<uint8_t>(r);
}

int16_t toInt16(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0)) {
        raise(ErrorKind::Overflow, "conversion to a 16-bit integer out of range");
    }
    return static_cast<int16_t>(r);
}

int32_t toInt32(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) {
        raise(ErrorKind::Overflow, "conversion to a 32-bit integer out of range");
    }
    return static_cast<int32_t>(r);
}

// The text overloads read strictly, so a bad text raises TypeMismatch and a good one out of range
// raises Overflow.
uint8_t toByte(TextView t) {
    return toByte(toNumberStrict(t));
}
int16_t toInt16(TextView t) {
    return toInt16(toNumberStrict(t));
}
int32_t toInt32(TextView t) {
    return toInt32(toNumberStrict(t));
}

// ---------------------------------------------------------------------------

uint8_t checkedByte(int64_t value) {
    if (value < 0 || value > 255) {
        raise(ErrorKind::Overflow, "byte out of range");
    }
    return static_cast<uint8_t>(value);
}

int16_t checkedInt16(int64_t value) {
    if (value < -32768 || value > 32767) {
        raise(ErrorKind::Overflow, "16-bit integer out of range");
    }
    return static_cast<int16_t>(value);
}

int32_t checkedInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        raise(ErrorKind::Overflow, "32-bit integer out of range");
    }
    return static_cast<int32_t>(value);
}

namespace {

// Overflow is caught at 64 bits before any narrowing, because a wrapped result could land inside
// the narrow range and pass the later check.
int64_t wideAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        raise(ErrorKind::Overflow, "sum out of range");
    }
    return r;
}

int64_t wideSub(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) {
        raise(ErrorKind::Overflow, "difference out of range");
    }
    return r;
}

int64_t wideMul(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        raise(ErrorKind::Overflow, "product out of range");
    }
    return r;
}

} // namespace

// These helpers raise where narrow arithmetic would wrap: subByte(3, 5) is an Overflow, not 254,
// and mulInt32(65536, 65536) is one as well.
uint8_t addByte(int64_t a, int64_t b) {
    return checkedByte(wideAdd(a, b));
}
uint8_t subByte(int64_t a, int64_t b) {
    return checkedByte(wideSub(a, b));
}
uint8_t mulByte(int64_t a, int64_t b) {
    return checkedByte(wideMul(a, b));
}
int16_t addInt16(int64_t a, int64_t b) {
    return checkedInt16(wideAdd(a, b));
}
int16_t subInt16(int64_t a, int64_t b) {
    return checkedInt16(wideSub(a, b));
}
int16_t mulInt16(int64_t a, int64_t b) {
    return checkedInt16(wideMul(a, b));
}
int32_t addInt32(int64_t a, int64_t b) {
    return checkedInt32(wideAdd(a, b));
}
int32_t subInt32(int64_t a, int64_t b) {
    return checkedInt32(wideSub(a, b));
}
int32_t mulInt32(int64_t a, int64_t b) {
    return checkedInt32(wideMul(a, b));
}

int32_t divInt32(int32_t a, int32_t b) {
    if (b == 0) {
        raise(ErrorKind::DivisionByZero, "integer division by zero");
    }
    // The quotient would be 2147483648, one more than an int32_t can hold. Other quotients drop
    // the fraction, so -7 by 2 is -3.
    if (a == std::numeric_limits<int32_t>::min() && b == -1) {
        raise(ErrorKind::Overflow, "integer division out of range");
    }
    return a / b;
}

int32_t modInt32(int32_t a, int32_t b) {
    if (b == 0) {
        raise(ErrorKind::DivisionByZero, "remainder by zero");
    }
    // The remainder by -1 is 0 for every a, and the % operator is undefined for the smallest
    // int32_t. Otherwise the sign follows a: -7 by 3 leaves -1.
    if (b == -1) {
        return 0;
    }
    return a % b;
}

// Both sides are rounded first, so 7.5 and 2.5 become 8 and 2 and leave 0. A divisor of 0.5 rounds
// to 0 and raises DivisionByZero.
int32_t modNumber(double a, double b) {
    return modInt32(toInt32(a), toInt32(b));
}

// ---------------------------------------------------------------------------

double checkFinite(double value) {
    if (!std::isfinite(value)) {
        raise(ErrorKind::FloatingPoint, "floating-point exception");
    }
    return value;
}

double divide(double a, double b) {
    // Raises FloatingPoint, unlike divInt32, which uses DivisionByZero; negative zero compares
    // equal to 0 and is caught too.
    if (b == 0) {
        raise(ErrorKind::FloatingPoint, "division by zero");
    }
    return checkFinite(checkFinite(a) / b);
}

// Rounds towards negative infinity, so -1.5 gives -2.
double intFloor(double value) {
    const double r = std::floor(checkFinite(value));
    return r == 0 ? 0.0 : r;
}

} // namespace korimaru

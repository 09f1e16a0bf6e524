#pragma once

// Exact number semantics: reading numbers out of text, writing them back, the
// format patterns, the checked integer conversions and the checked arithmetic
// of counters and sums. One rule each for the whole system; every open
// choice is settled and documented here.

#include "runtime/Text.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace korimaru {

// ---------------------------------------------------------------------------
// Reading numbers (Val)
// ---------------------------------------------------------------------------

// The number-reading rule (the "numeric value of a text", Val):
//  - Blanks U+0020, tabs U+0009 and line feeds U+000A are ignored wherever
//    they stand, before the number and inside it ("1 2" reads 12, " - 5"
//    reads -5, "1 e 3" reads 1000). No other character is skipped: a CR, a
//    U+3000 or a no-break space ends the reading like any other character.
//  - Then an optional sign "+" or "-", decimal digits "0"-"9" with at most one
//    decimal point ".", and an optional exponent: "E", "e", "D" or "d", an
//    optional sign and at least one digit. An exponent letter without digits
//    is not part of the number ("1e" and "1e+" read 1). The number needs a
//    digit before or after the point ("." and "-" read 0; ".5" reads 0.5).
//  - Or "&H"/"&h" followed by hexadecimal digits, or "&O"/"&o" followed by
//    octal digits (no sign in front: "-&H1" reads 0). Classic width rule: a
//    value up to &HFFFF (&O177777) is a 16-bit pattern read as signed
//    ("&HFFFF" = -1, "&H8000" = -32768, "&H7FFF" = 32767); a larger value up
//    to &HFFFFFFFF (&O37777777777) is a 32-bit pattern read as signed
//    ("&H10000" = 65536, "&HFFFFFFFF" = -1); a larger one raises Overflow.
//    Leading zeros count for nothing ("&H0FFFF" = -1). "&H" without a digit
//    reads 0. No type suffix ("&" after the digits just ends the reading).
//  - Reading stops at the first character that cannot continue the number
//    ("12-3" reads 12, "1.2.3" reads 1.2); the empty text, and a text that does
//    not begin with a number, read 0. Full-width digits are not digits.
//  - The decimal value is the correctly rounded double. A magnitude beyond the
//    double range ("1E400") raises Overflow; one below it reads 0. The
//    result is never -0.
double readNumber(TextView t);

// Strict conversion of a whole text to a number (CDbl and the strict reads of
// the walks): the characters the reading rule skips (blank, tab, LF) may
// surround the number, but none may stand inside it; the rest must be exactly
// one number of the reading rule's grammar (sign, digits, point, exponent, or
// &H/&O form), with nothing after it. The empty text, a blank, "-", "1e",
// "1 2", "12a" and every other text that is not a number raise TypeMismatch.
// Values as readNumber (including Overflow).
double toNumberStrict(TextView t);

// ---------------------------------------------------------------------------
// Writing numbers
// ---------------------------------------------------------------------------

// Decimal text of a number (CStr): no leading blank, no "+", "-" in front of a
// negative value, "0" for zero (also for -0).
//  - A whole double below 1E15 in magnitude: its plain decimal digits
//    ("123456789012345", "-7").
//  - Any other finite double: rounded to 15 significant digits, trailing zeros
//    dropped, written plain when its decimal exponent (after rounding) is from
//    -4 to 14, in exponent form otherwise: mantissa, "E", sign, at least two
//    exponent digits. This is C's "%.15G" in the C locale: 0.1 -> "0.1",
//    1/3 -> "0.333333333333333", 2.5 -> "2.5", 1E15 -> "1E+15",
//    123456789012345678 -> "1.23456789012346E+17", 0.00001 -> "1E-05",
//    0.0001 -> "0.0001".
//  - NaN or infinity raises FloatingPoint.
// Reading a decimal text back (readNumber) gives the value back for every
// whole number below 1E15 and every value with at most 15 significant digits.
Text numberText(double value);
Text numberText(int64_t value); // every integer type: plain digits
template <std::integral T>
requires(!std::same_as<T, int64_t> && !std::same_as<T, bool>) Text numberText(T value) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
        const std::string s = std::to_string(value);
        return Text(s.begin(), s.end());
    } else {
        return numberText(static_cast<int64_t>(value));
    }
}

// ---------------------------------------------------------------------------
// The digit-pattern rule (Format with a pattern; DigitPatternFormat)
// ---------------------------------------------------------------------------

// formatNumber(value, pattern), one rule for the whole system:
//  1. The number formatted is the one the value's decimal text denotes
//     (numberText, so 15 significant digits at most). The text overload reads
//     its value text with readNumber; formatNumber(v, p) equals
//     formatNumber(numberText(v), p) for every v.
//  2. Its magnitude is rounded to a whole number, halves away from zero
//     (2.5 -> 3, 0.5 -> 1), and written in decimal without leading zeros; a
//     magnitude of 1E15 or more is written as its 15 significant digits
//     followed by zeros ("123456789012346000").
//  3. Only "0" is a digit place. Every other character of the pattern (the
//     digits "1"-"9", "-", and any other character, "#" and "." included) is
//     copied to the output unchanged, in its place. There are no sections,
//     no decimal places, no separators and no quoting.
//  4. The digits fill the digit places from the right; a place left over on
//     the left shows "0"; when there are more digits than places, all the
//     surplus leading digits stand together in front of the digit at the first
//     (leftmost) place. The number is never cut.
//  5. A pattern without any "0" (no digit place) writes the pattern's
//     characters followed by the number's digits, as if one digit place stood
//     at its end ("12" with 45 -> "1245"), so the number is never lost. The
//     empty pattern gives the decimal text of the value (numberText), which for
//     whole values is the same thing.
//  6. A negative number gets one "-" in front of the whole output, ahead of
//     any copied pattern character. A negative value whose magnitude rounds to
//     0 gets no "-" (-0.4 with "0" -> "0"): the written number is zero.
// Examples: -123 "00000" -> "-00123"; 1234 "00000" -> "01234"; 123456 "00000"
// -> "123456"; 7 "00" -> "07"; 123 "0-0" -> "12-3"; 45 "20" -> "245"; -5 "10"
// -> "-15"; 0 "030" -> "030". NaN or infinity raises FloatingPoint.
// Invertibility: with a pattern of w zeros, a whole number 0..10^w-1 gives
// exactly w digits and readNumber gives it back.
Text formatNumber(double value, TextView pattern);
Text formatNumber(TextView valueText, TextView pattern);

// ---------------------------------------------------------------------------
// Rounding and checked conversions (CByte, CInt, CLng)
// ---------------------------------------------------------------------------

// Round half to even to a whole double (no range check; NaN and infinities
// come back unchanged; a result of zero is +0).
double roundHalfEven(double value);
// Round half away from zero (the rounding of the format patterns).
double roundHalfAway(double value);

// Checked conversions: round to nearest, halves to even; out of range raises
// Overflow. NaN or infinity raises Overflow too. Examples: 2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2; toByte(-0.5) = 0, toByte(-1) and toByte(256) raise.
uint8_t toByte(double value);
int16_t toInt16(double value);
int32_t toInt32(double value);

// A text is read strictly first (toNumberStrict: the empty text raises
// TypeMismatch), then converted as above (CInt("12"), CLng(text)).
uint8_t toByte(TextView t);
int16_t toInt16(TextView t);
int32_t toInt32(TextView t);

// ---------------------------------------------------------------------------
// Checked integer arithmetic: counters, byte sums, 16- and 32-bit sums
// ---------------------------------------------------------------------------

// A whole number that must fit its type: outside the range raises Overflow.
uint8_t checkedByte(int64_t value);
int16_t checkedInt16(int64_t value);
int32_t checkedInt32(int64_t value);

// Sums, differences and products in the width of the type (a counter that
// steps past its type's range raises Overflow, like a sum of bytes above 255
// or below 0).
uint8_t addByte(int64_t a, int64_t b);
uint8_t subByte(int64_t a, int64_t b);
uint8_t mulByte(int64_t a, int64_t b);
int16_t addInt16(int64_t a, int64_t b);
int16_t subInt16(int64_t a, int64_t b);
int16_t mulInt16(int64_t a, int64_t b);
int32_t addInt32(int64_t a, int64_t b);
int32_t subInt32(int64_t a, int64_t b);
int32_t mulInt32(int64_t a, int64_t b);

// Integer division "\" (truncating toward zero) and remainder "Mod" (the sign
// of the dividend) of 32-bit numbers: a divisor of 0 raises DivisionByZero;
// -2147483648 \ -1 raises Overflow (its Mod is 0).
int32_t divInt32(int32_t a, int32_t b);
int32_t modInt32(int32_t a, int32_t b);
// Mod of two doubles: each operand is first made a 32-bit whole number
// (toInt32: halves to even, Overflow out of range), then modInt32.
int32_t modNumber(double a, double b);

// ---------------------------------------------------------------------------
// Floating point with the status test
// ---------------------------------------------------------------------------

// The floating-point status test after a step: NaN or infinity (an invalid
// operation, a division by zero or an overflow) raises FloatingPoint;
// otherwise the value is returned.
double checkFinite(double value);
// Real division "/": a divisor of 0 raises FloatingPoint (0 / 0 too), as does
// a result out of range.
double divide(double a, double b);
// Int(x): the largest whole number not above x (NaN/inf raise FloatingPoint).
double intFloor(double value);

} // namespace korimaru

#pragma once

// The four code alphabets A-D: digit texts to characters of CodeCharSet and
// back, four digits to a character (see FourDigitCodes.h for the code form).
// One decoder and one encoder serve every alphabet; an alphabet is nothing
// but its character list (CharListA-CharListD of the start-up tables).
//
// Decoder (DigitsToTextA-D; the encrypt core, strengths 2-4): the digit text
// is cut into groups of four from its start; its last (length mod 4)
// characters are the tail, carried to the end unchanged. Each group goes to
// the code table member its numeric value routes it to and is replaced by
// what the member answers: one character, a space and a character, or the
// group itself when it is no code. One message pump per group, before it is
// taken; no stop test: once called it decodes the whole text. Raises nothing
// of its own.
//
// Encoder (TextToDigitsA-D; the decrypt core): the tail is found by its form,
// tested in this order:
//   - the last character is no ASCII digit: no tail;
//   - the third character from the end is a digit: the last three;
//   - the second from the end is a digit: the last two;
//   - else the last one.
// The empty text counts as ending in a digit, so it and every text of one or
// two characters that ends in a digit raise InvalidArgument (the test asks for
// a position before the start). CodeCharSet holds no ASCII digit, so for
// every digit text D of three or more digits the rule finds exactly the tail
// the decoder carried, and TextToDigits(DigitsToText(D)) == D (the one other
// exception: five digits whose group is a single code decode to one character
// and a digit, two characters ending in a digit, which raise).
// Every other character becomes its code: its position in the list, plus
// 7240 after a space, written as the "0000" pattern writes it. Two paths,
// chosen once by whether the text less its tail holds a space:
//   - no space (the list-string path): a character that is not in the list
//     gives "-0001";
//   - a space (the list-box path): a space writes nothing and marks the next
//     character found (runs of spaces act as one, a trailing space vanishes);
//     a character not in the list writes nothing and leaves the mark set; a
//     space before a character at position 2760 or later gives a five-digit
//     code (10000-14479).
// One message pump per character; on the spaced path each character that is
// no space is then looked up by a scan of the list box that lets the window
// breathe before every item it reads: j + 1 pumps for the character at
// position j, one per item of the list for a character it does not hold (the
// reverse index answers at once; the pumps are passed in bulk). The stop
// flags are tested after each character, never inside a scan and never
// before the first character: a stop ends the work and the result is the
// codes so far followed by the tail.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

enum class CodeAlphabet { A, B, C, D };

// Which character list each alphabet reads its codes from.
const CharList& alphabetList(const StartupTables& tables, CodeAlphabet alphabet);

Text DigitsToText(Session& s, UiPort& ui, CodeAlphabet alphabet, const Text& digits);
Text TextToDigits(Session& s, UiPort& ui, CodeAlphabet alphabet, const Text& text);

inline Text DigitsToTextA(Session& s, UiPort& ui, const Text& digits) {
    return DigitsToText(s, ui, CodeAlphabet::A, digits);
}
inline Text DigitsToTextB(Session& s, UiPort& ui, const Text& digits) {
    return DigitsToText(s, ui, CodeAlphabet::B, digits);
}
inline Text DigitsToTextC(Session& s, UiPort& ui, const Text& digits) {
    return DigitsToText(s, ui, CodeAlphabet::C, digits);
}
inline Text DigitsToTextD(Session& s, UiPort& ui, const Text& digits) {
    return DigitsToText(s, ui, CodeAlphabet::D, digits);
}
inline Text TextToDigitsA(Session& s, UiPort& ui, const Text& text) {
    return TextToDigits(s, ui, CodeAlphabet::A, text);
}
inline Text TextToDigitsB(Session& s, UiPort& ui, const Text& text) {
    return TextToDigits(s, ui, CodeAlphabet::B, text);
}
inline Text TextToDigitsC(Session& s, UiPort& ui, const Text& text) {
    return TextToDigits(s, ui, CodeAlphabet::C, text);
}
inline Text TextToDigitsD(Session& s, UiPort& ui, const Text& text) {
    return TextToDigits(s, ui, CodeAlphabet::D, text);
}

} // namespace korimaru

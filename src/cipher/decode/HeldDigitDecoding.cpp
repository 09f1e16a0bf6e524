/*
 * Decodes a coded digit text that may carry one extra character at its end. That character waits
 * in a one-character slot while the remaining text is reversed and decoded through the code
 * tables, and is appended last. The caller's text is replaced only on success, so a stop leaves it
 * as it came in.
 */
#include "cipher/decode/HeldDigitDecoding.h"

#include "cipher/generated/HeldDigitWalks.h"
#include "codes/CodeTableCoders.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

struct LetterDigit {
    char16_t letter;
    const WalkDef* digit;
};

// In the order they are tested.
const std::array<LetterDigit, 10> kLetterDigits = {{
    {u'a', &kWalkHeldLetterDigit_a},
    {u'b', &kWalkHeldLetterDigit_b},
    {u'c', &kWalkHeldLetterDigit_c},
    {u'd', &kWalkHeldLetterDigit_d},
    {u'e', &kWalkHeldLetterDigit_e},
    {u'f', &kWalkHeldLetterDigit_f},
    {u'g', &kWalkHeldLetterDigit_g},
    {u'h', &kWalkHeldLetterDigit_h},
    {u'i', &kWalkHeldLetterDigit_i},
    {u'j', &kWalkHeldLetterDigit_j},
}};

// "a" also stands for "nothing held".
constexpr char16_t kNothingHeld = u'a';

bool holdsALetter(const Text& text) {
    for (const LetterDigit& l : kLetterDigits) {
        if (text.find(l.letter) != Text::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool heldDigitDecoding(Session& s, UiPort& ui, Text& text, uint8_t coreKeyByte) {
    Text slot(1, kNothingHeld);
    Text coded = text;
    if (holdsALetter(coded)) {
        slot = fixedWidth(left(right(coded, s.walkInt32(kWalkHeldLetterRead)), 1), 1);
        for (const LetterDigit& l : kLetterDigits) {
            if (slot[0] == l.letter) {
                // The digit replaces the letter in the slot, so even a held "a" no longer equals
                // kNothingHeld and is appended below.
                slot = fixedWidth(numberText(s.walkInt32(*l.digit)), 1);
                break;
            }
        }
        // The cut has to come before the reversal, which would bring the held character to the
        // front.
        coded = left(coded, subInt32(len(coded), s.walkInt32(kWalkHeldLetterCut)));
        if (s.stopRequested()) {
            return false;
        }
    }
    coded = reversed(coded);
    // DecodeByCodeTables takes no table argument, so the number must be in the session before the
    // call.
    s.CodeTableNo = coreKeyByte;
    Text digits = DecodeByCodeTables(s, ui, coded);
    if (s.stopRequested()) {
        return false;
    }
    if (slot[0] != kNothingHeld) {
        digits += slot;
    }
    text = std::move(digits);
    return true;
}

} // namespace korimaru

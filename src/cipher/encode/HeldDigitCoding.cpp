#include "cipher/encode/HeldDigitCoding.h"

#include "cipher/generated/HeldDigitWalks.h"
#include "codes/CodeTableCoders.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

enum class Guard : uint8_t { None, MustBeOne, MustNotBeOne };

struct LetterTest {
    char16_t letter;
    const WalkDef* value;
    Guard guard;
    const WalkDef* guardWalk;
};

// The letters in the order they are tried.
const std::array<LetterTest, 10> kLetterTests = {{
    {u'c', &kWalkHeldLetterValue_c, Guard::MustBeOne, &kWalkHeldGuardC},
    {u'e', &kWalkHeldLetterValue_e, Guard::None, nullptr},
    {u'b', &kWalkHeldLetterValue_b, Guard::MustNotBeOne, &kWalkHeldGuardB},
    {u'j', &kWalkHeldLetterValue_j, Guard::None, nullptr},
    {u'i', &kWalkHeldLetterValue_i, Guard::None, nullptr},
    {u'a', &kWalkHeldLetterValue_a, Guard::MustBeOne, &kWalkHeldGuardA},
    {u'g', &kWalkHeldLetterValue_g, Guard::None, nullptr},
    {u'd', &kWalkHeldLetterValue_d, Guard::MustNotBeOne, &kWalkHeldGuardD},
    {u'f', &kWalkHeldLetterValue_f, Guard::None, nullptr},
    {u'h', &kWalkHeldLetterValue_h, Guard::None, nullptr},
}};

bool guardHolds(Session& s, const LetterTest& t) {
    switch (t.guard) {
    case Guard::MustBeOne:
        return s.walkInt32(*t.guardWalk) == 1;
    case Guard::MustNotBeOne:
        return s.walkInt32(*t.guardWalk) != 1;
    case Guard::None:
        break;
    }
    return true;
}

// The letter of `held`, or 0 when none is taken: the search stops at the
// first value equal to it, and that letter's guard alone decides.
char16_t letterOf(Session& s, uint8_t held) {
    for (const LetterTest& t : kLetterTests) {
        if (held == toByte(s.walk(*t.value))) {
            return guardHolds(s, t) ? t.letter : char16_t{0};
        }
    }
    return 0;
}

} // namespace

bool heldDigitCoding(Session& s, UiPort& ui, Text& text, uint8_t coreKeyByte) {
    const uint8_t none =
        checkedByte(8 * static_cast<int64_t>(s.walkInt32(kWalkHeldDefaultSource)) - 4);
    uint8_t held = none;
    Text digits = text;
    if (s.walkInt32(kWalkHeldGate) < 7 &&
        modInt32(len(digits), s.walkInt32(kWalkHeldModulus)) != s.walkInt32(kWalkHeldRemainder)) {
        held = toByte(readNumber(right(digits, s.walkInt32(kWalkHeldReadLength))));
        digits = left(digits, subInt32(len(digits), s.walkInt32(kWalkHeldCutLength)));
    }
    s.CodeTableNo = coreKeyByte;
    Text coded = EncodeByCodeTables(s, ui, digits);
    if (s.stopRequested()) {
        return false;
    }
    requireCodedLength(digits, coded);
    s.CodeTableNo = coreKeyByte;
    coded = reversed(coded);
    const int64_t gateSum = static_cast<int64_t>(s.walkInt32(kWalkHeldLetterGate1)) +
                            s.walkInt32(kWalkHeldLetterGate2) + s.walkInt32(kWalkHeldLetterGate3);
    const bool letterStep =
        static_cast<int64_t>(held) + 1 - s.walkInt32(kWalkHeldLetterGate4) != gateSum;
    // The constants open the letter step exactly when a digit was held, and
    // give every digit a letter: a held digit is never lost, none is added.
    KORIMARU_CHECK(letterStep == (held != none), "the held digit's letter gate disagrees");
    if (letterStep) {
        const char16_t letter = letterOf(s, held);
        KORIMARU_CHECK(letter != 0, "a held digit found no letter");
        coded += letter;
    }
    text = std::move(coded);
    return true;
}

} // namespace korimaru

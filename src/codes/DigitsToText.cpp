#include "codes/AlphabetCodes.h"
#include "codes/CodeAlphabets.h"
#include "codes/FourDigitCodes.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

namespace korimaru {

const CharList& alphabetList(const StartupTables& tables, CodeAlphabet alphabet) {
    switch (alphabet) {
    case CodeAlphabet::A:
        return tables.CharListA;
    case CodeAlphabet::B:
        return tables.CharListB;
    case CodeAlphabet::C:
        return tables.CharListC;
    case CodeAlphabet::D:
        break;
    }
    return tables.CharListD;
}

Text DigitsToText(Session& s, UiPort& ui, CodeAlphabet alphabet, const Text& digits) {
    const CharList& list = alphabetList(s.Tables, alphabet);
    const size_t body = digits.size() - digits.size() % 4;
    Text out;
    out.reserve(body / 2 + 4);
    for (size_t i = 0; i < body; i += 4) {
        ui.pumpMessages();
        const TextView group = TextView(digits).substr(i, 4);
        // The value only routes the group; a group that is not four ASCII
        // digits is no code of any member and comes back as it is.
        const int32_t code = fourDigitCodeValue(group);
        const double v = code >= 0 ? static_cast<double>(code) : readNumber(group);
        appendAlphabetCode(out, list, CodeTableMember(v), group);
    }
    out.append(digits, body);
    return out;
}

} // namespace korimaru

/*
 * Converts between four-digit codes and the characters of a code alphabet's list. CodeTableMember
 * routes a value to one of eight members, and appendAlphabetCode answers only for codes in that
 * member's range, giving any other group back as it came. appendFourDigitCode goes the opposite
 * way, from a number to its digits.
 */
#include "codes/FourDigitCodes.h"

#include "codes/AlphabetCodes.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

constexpr double kMemberLimits[kCodeTableMembers - 1] = {1250, 2500, 3750, 5000, 6250, 7500, 8750};

// The codes member m holds: 0000-1250, then 1,250 each, the last 8751-9999.
int32_t firstCodeOf(int member) {
    // Member 2 starts at 1250 * 1 + 1 = 1251; member 1 holds one code more than member 2 because
    // it also has 0000.
    return member == 1 ? 0 : 1250 * (member - 1) + 1;
}
int32_t lastCodeOf(int member) {
    return member == kCodeTableMembers ? 9999 : 1250 * member;
}

} // namespace

int CodeTableMember(double v) {
    for (int m = 0; m < kCodeTableMembers - 1; ++m) {
        if (v <= kMemberLimits[m]) {
            return m + 1;
        }
    }
    return kCodeTableMembers;
}

int32_t fourDigitCodeValue(TextView group) {
    if (group.size() != 4) {
        return -1;
    }
    int32_t v = 0;
    for (char16_t c : group) {
        if (c < u'0' || c > u'9') {
            return -1;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

void appendAlphabetCode(Text& out, const CharList& list, int member, TextView group) {
    KORIMARU_CHECK(member >= 1 && member <= kCodeTableMembers, "no such code table member");
    KORIMARU_CHECK(list.Items.size() == static_cast<size_t>(kSingleCodes),
                   "a code alphabet is used before start-up built its list");
    const int32_t code = fourDigitCodeValue(group);
    // A group that is not four digits has code -1, below every member's first code, so it takes
    // this branch too.
    if (code < firstCodeOf(member) || code > lastCodeOf(member)) {
        out.append(group); // not one of this member's codes (or no code at all)
        return;
    }
    if (code < kSpaceCodeBase) {
        out += list.Items[static_cast<size_t>(code)];
    } else {
        // With the base at 7240, code 7245 gives a space and then the list's item 5.
        out += u' ';
        out += list.Items[static_cast<size_t>(code - kSpaceCodeBase)];
    }
}

Text AlphabetCodeToChar(const CharList& list, int member, const Text& group) {
    Text out;
    appendAlphabetCode(out, list, member, group);
    return out;
}

void appendFourDigitCode(Text& out, int32_t code) {
    if (code >= 0 && code <= 9999) {
        const char16_t digits[4] = {static_cast<char16_t>(u'0' + code / 1000),
                                    static_cast<char16_t>(u'0' + code / 100 % 10),
                                    static_cast<char16_t>(u'0' + code / 10 % 10),
                                    static_cast<char16_t>(u'0' + code % 10)};
        out.append(digits, 4);
        return;
    }
    // Values such as 10000 or -1 do not fit four plain digits; the pattern writes them as 10000
    // and -0001.
    out += formatNumber(static_cast<double>(code), u"0000");
}

} // namespace korimaru

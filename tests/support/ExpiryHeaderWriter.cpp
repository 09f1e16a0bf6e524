#include "support/ExpiryHeaderWriter.h"

#include "commands/ExpiryHeader.h"
#include "runtime/Number.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace korimaru::testing {

Text codedDateFor(std::chrono::year_month_day expiry) {
    const std::chrono::year_month_day coded{std::chrono::sys_days{expiry} +
                                            std::chrono::days{ExpiryDaysBeforeCodedDate}};
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", static_cast<int>(coded.year()),
                  static_cast<unsigned>(coded.month()), static_cast<unsigned>(coded.day()));
    return fromUtf8(buffer);
}

Text withExpiryHeader(Session& s, UiPort& ui, const CommandStages& st, const Text& text,
                      const Text& key, const Text& codedDate, char16_t mark, char16_t g10) {
    if (text.empty() || codedDate.size() != 10) {
        throw std::logic_error("withExpiryHeader: no first character or no yyyy/mm/dd date");
    }
    // What the reader computes the day's second character from.
    const int32_t a = charCode(CharSlot(mid(text, 4, 1)).text());
    const int32_t b = charCode(mid(key, 3, 1));
    const int32_t v = charCode(Text(1, codedDate[9])) + 32768 + a + b;
    if (v < 0 || v > 99999) {
        throw std::logic_error("withExpiryHeader: the day cannot be coded for this text and key");
    }
    const Text vDigits = formatNumber(static_cast<double>(v), u"00000");

    // g1..g13 as the reader finds them after its rounds.
    Text g(13, u'0');
    g[0] = codedDate[3];
    g[1] = codedDate[2];
    g[2] = codedDate[1];
    g[3] = codedDate[0];
    g[4] = vDigits[4];
    g[5] = vDigits[3];
    g[6] = vDigits[2];
    g[7] = vDigits[1];
    g[8] = vDigits[0];
    g[9] = g10;
    g[10] = codedDate[8];
    g[11] = codedDate[6];
    g[12] = codedDate[5];

    // Each reader round rotates the last two characters to the front, then
    // puts the last three, reversed, in front. Undone round by round.
    for (int32_t round = expiryRounds(key); round > 0; --round) {
        g = mid(g, 4) + reversed(left(g, 3));
        g = mid(g, 3) + left(g, 2);
    }

    // The merge is a rearrangement of positions: probe it with distinct
    // characters and place each character where the merge will take it from.
    Text probe;
    for (std::size_t i = 0; i < g.size(); ++i) {
        probe += static_cast<char16_t>(u'A' + i);
    }
    const Text merged = st.mergeTwoStreams(s, ui, probe);
    if (merged.size() != probe.size()) {
        throw std::logic_error("withExpiryHeader: the merge does not keep the length");
    }
    Text unmerged(g.size(), u'0');
    for (std::size_t j = 0; j < merged.size(); ++j) {
        unmerged[static_cast<std::size_t>(merged[j] - u'A')] = g[j];
    }

    // The digit permutation: find each digit's preimage.
    const Text images = st.permuteDigits(s, ui, u"0123456789");
    Text group;
    for (char16_t digit : unmerged) {
        const auto pre = images.find(digit);
        if (pre == Text::npos) {
            throw std::logic_error("withExpiryHeader: a digit the permutation never gives");
        }
        group += static_cast<char16_t>(u'0' + pre);
    }

    return left(text, 1) + u"\r\r" + Text(1, mark) + group + mid(text, 2);
}

} // namespace korimaru::testing

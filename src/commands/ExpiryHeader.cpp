#include "commands/ExpiryHeader.h"

#include "commands/KeyParameter.h"
#include "runtime/Number.h"

#include <cstdio>

namespace korimaru {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int digitAt(const Text& t, std::size_t i) {
    return t[i] - u'0';
}

// A date text "yyyy/mm/dd" read strictly: four, two and two ASCII digits and
// a real calendar day of the years 1-9999. Anything else raises TypeMismatch.
std::chrono::year_month_day readCalendarDate(const Text& t) {
    const bool shaped = t.size() == 10 && t[4] == u'/' && t[7] == u'/' && isDigit(t[0]) &&
                        isDigit(t[1]) && isDigit(t[2]) && isDigit(t[3]) && isDigit(t[5]) &&
                        isDigit(t[6]) && isDigit(t[8]) && isDigit(t[9]);
    if (shaped) {
        const int y =
            digitAt(t, 0) * 1000 + digitAt(t, 1) * 100 + digitAt(t, 2) * 10 + digitAt(t, 3);
        const unsigned m = static_cast<unsigned>(digitAt(t, 5) * 10 + digitAt(t, 6));
        const unsigned d = static_cast<unsigned>(digitAt(t, 8) * 10 + digitAt(t, 9));
        const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m},
                                               std::chrono::day{d}};
        if (y >= 1 && date.ok()) {
            return date;
        }
    }
    raise(ErrorKind::TypeMismatch, "expiry header: not a calendar date: " + toUtf8(t));
}

// "yyyy/mm/dd" with a four-digit year.
std::string dateText(std::chrono::year_month_day d) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d/%02u/%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return buffer;
}

} // namespace

int32_t expiryRounds(const Text& key) {
    return keyCharacterNumber(key, 2, 20);
}

ExpiryCheck CheckExpiryHeader(Session& s, UiPort& ui, const CommandStages& st, Text& text,
                              const Text& key, std::chrono::year_month_day today) {
    if (text.size() < 4 || text[1] != u'\r' || text[2] != u'\r' ||
        ExpiryMarks.find(text[3]) == std::u16string_view::npos) {
        return ExpiryCheck::Accepted;
    }
    const Text copy = text;
    text = left(copy, 1) + mid(copy, 18);

    Text g = mid(copy, 5, 13);
    g = st.permuteDigits(s, ui, g);
    if (s.stopRequested()) {
        return ExpiryCheck::Stopped;
    }
    g = st.mergeTwoStreams(s, ui, g);
    if (s.stopRequested()) {
        return ExpiryCheck::Stopped;
    }

    const int32_t rounds = expiryRounds(key);
    for (int32_t round = 0; round < rounds; ++round) {
        ui.pumpMessages();
        g = right(g, 2) + left(g, len(g) - 2);
        g = reversed(right(g, 3)) + left(g, len(g) - 3);
        if (s.stopRequested()) {
            // Rounds cut short leave the digits misplaced: a date read from
            // them would refuse a good text as expired (and cost a wrong key
            // code) or fail as no date at all. A stop is the user's, so the
            // command ends as stopped instead.
            return ExpiryCheck::Stopped;
        }
    }

    for (std::size_t i = 0; i < 13; ++i) {
        if (i >= g.size() || !isDigit(g[i])) {
            text = copy;
            return ExpiryCheck::Accepted;
        }
    }

    // g1..g13 are g[0]..g[12].
    const int32_t v = digitAt(g, 8) * 10000 + digitAt(g, 7) * 1000 + digitAt(g, 6) * 100 +
                      digitAt(g, 5) * 10 + digitAt(g, 4);
    const int32_t a = charCode(CharSlot(mid(text, 4, 1)).text());
    const int32_t b = charCode(mid(key, 3, 1));
    const int32_t x = v - (a + b);
    const Text coded = left(formatNumber(static_cast<double>(x), u"00000"), 5);
    const Text dayChar = charOf(static_cast<int64_t>(readNumber(coded)) - 32768);

    Text date;
    date += g[3];
    date += g[2];
    date += g[1];
    date += g[0];
    date += u'/';
    date += g[12];
    date += g[11];
    date += u'/';
    date += g[10];
    date += dayChar;

    const std::chrono::sys_days codedDay{readCalendarDate(date)};
    const std::chrono::year_month_day expiry{codedDay -
                                             std::chrono::days{ExpiryDaysBeforeCodedDate}};
    if (!expiry.ok() || static_cast<int>(expiry.year()) < 1) {
        raise(ErrorKind::Overflow, "expiry header: expiry date before the year 1");
    }
    if (dateText(expiry) < dateText(today)) {
        return ExpiryCheck::Expired;
    }
    return ExpiryCheck::Accepted;
}

} // namespace korimaru

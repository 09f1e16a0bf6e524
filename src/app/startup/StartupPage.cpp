#include "app/startup/StartupPage.h"

#include "app/startup/StartupMessages.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <string_view>

namespace korimaru {

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return out;
}

// The charset parameter of a Content-Type value, in lower case ("" if none).
std::string charsetOf(std::string_view contentType) {
    const std::string lower = lowerAscii(contentType);
    const auto at = lower.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    std::string value = lower.substr(at + 8);
    value = value.substr(0, value.find_first_of("; \t"));
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    return value;
}

bool isShiftJisName(std::string_view charset) {
    constexpr std::array<std::string_view, 8> Names = {"shift_jis", "shift-jis",   "sjis",
                                                       "x-sjis",    "windows-31j", "cp932",
                                                       "ms_kanji",  "csshiftjis"};
    return std::find(Names.begin(), Names.end(), charset) != Names.end();
}

char16_t upperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// The 1-based position of the first occurrence of `what` at or after `from`
// that differs from it at most in the letter case of ASCII letters; 0 when
// there is none. Every other character, full-width forms and blanks included,
// must match exactly: a full-width copy of a marker or a tag is not the marker.
int64_t findIgnoringLetterCase(TextView t, TextView what, int64_t from) {
    const size_t start = static_cast<size_t>(from - 1);
    if (what.empty() || t.size() < what.size() || start > t.size() - what.size()) {
        return 0;
    }
    for (size_t at = start; at + what.size() <= t.size(); ++at) {
        bool same = true;
        for (size_t k = 0; k < what.size() && same; ++k) {
            same = upperAscii(t[at + k]) == upperAscii(what[k]);
        }
        if (same) {
            return static_cast<int64_t>(at) + 1;
        }
    }
    return 0;
}

// Replaces every occurrence of `what` found in any letter case, left to right
// and never overlapping.
Text replaceAllIgnoringCase(TextView t, TextView what, TextView with) {
    Text out;
    int64_t from = 1;
    for (;;) {
        const int64_t at = findIgnoringLetterCase(t, what, from);
        if (at == 0) {
            break;
        }
        out.append(t.substr(static_cast<size_t>(from - 1), static_cast<size_t>(at - from)));
        out.append(with);
        from = at + static_cast<int64_t>(what.size());
    }
    out.append(t.substr(static_cast<size_t>(from - 1)));
    return out;
}

} // namespace

Text clientText(const HttpResponse& response) {
    if (!response.received) {
        return {};
    }
    if (isShiftJisName(charsetOf(response.contentType))) {
        return fromCp932Lenient(response.body);
    }
    return fromUtf8(response.body);
}

Text choosePageText(const Text& client, const std::string& body) {
    if (client.empty()) {
        return fromCp932Lenient(body);
    }
    if (contains(client, u"???")) {
        return client;
    }
    Text decoded = fromCp932Lenient(body);
    return decoded.empty() ? client : decoded;
}

Text ServerPageFetch(Session& s, StartupContext& c) {
    Text page;
    try {
        startupPump(s, c.ui); // the client is made
        startupPump(s, c.ui); // the request is opened with its time-outs; it goes out next
        const HttpResponse response =
            startupRequest(s, c, c.settings.page, c.settings.requestOptions());
        page = choosePageText(clientText(response), response.received ? response.body : "");
    } catch (const std::exception&) {
        page.clear(); // whatever failed, only the body-tag test decides
    }
    if (contains(page, BodyTag)) {
        return page;
    }
    c.ui.setStatus(Text{});
    c.windows.hideWaitWindow();
    if (!s.QuitRequested) {
        c.ui.showMessage(Text(startup_text::PageNotFetched), MessageIcon::Warning,
                         MessageButtons::Ok);
    }
    s.AbortOrError = true;
    return {};
}

bool RemoteStopCheck(TextView page) {
    if (!contains(page, StopMarker)) {
        return false;
    }
    // The code is read after the first marker in any letter case, which may
    // stand before the exact one.
    const int64_t at = findIgnoringLetterCase(page, StopMarker, 1);
    const Text code = trimRightBlanks(mid(page, at + 19, 7));
    return code == RemoteStopCode;
}

bool ExtractNotice(Session& s, UiPort& ui) {
    if (!contains(s.NoticeText, NoticeMarker)) {
        return false;
    }
    startupPump(s, ui);
    const int64_t at = find(s.NoticeText, NoticeMarker);
    Text notice = trimBlanks(mid(s.NoticeText, at + len(NoticeMarker), NoticeMaxLength));
    if (findIgnoringLetterCase(notice, u"<BR>", 1) > 0) {
        startupPump(s, ui);
        notice = replaceAllIgnoringCase(notice, u"<BR>", u"\n");
    }
    if (findIgnoringLetterCase(notice, u"<BR />", 1) > 0) {
        startupPump(s, ui);
        notice = replaceAllIgnoringCase(notice, u"<BR />", u"\n");
    }
    notice = replaceAll(replaceAll(notice, u"\r\n", u"\n"), u"\n", u"\r\n");
    const int64_t blankLine = find(notice, u"\r\n\r\n");
    if (blankLine > 0) {
        notice = left(notice, blankLine + 1);
    }
    s.NoticeText = notice;
    return true;
}

} // namespace korimaru

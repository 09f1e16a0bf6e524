#pragma once

// The start-up page: fetched once at every start from its address (ending in
// "/korimaru/"). It must hold "<BODY>"; it may order a remote stop
// ("Urgency stop：", six characters, then the stop code) and carry a notice
// ("korimaruお知らせ：" followed by the notice, "<BR>" or "<BR />" for line
// breaks). Its body is Shift-JIS (code page 932).

#include "app/startup/StartupContext.h"
#include "platform/Http.h"
#include "runtime/Session.h"
#include "runtime/Text.h"

#include <string>

namespace korimaru {

inline constexpr TextView BodyTag = u"<BODY>";
inline constexpr TextView StopMarker = u"Urgency stop：";
inline constexpr TextView NoticeMarker = u"korimaruお知らせ：";
// The program's own stop code: a page that carries it after the stop marker
// stops every start.
inline constexpr TextView RemoteStopCode = u"KRM7STP";
// At most this many characters after the notice marker are read.
inline constexpr int32_t NoticeMaxLength = 500;

// The response as the HTTP client decodes it by itself: the body in the
// charset its Content-Type names (Shift-JIS under any of its names, else
// UTF-8), each broken sequence becoming one U+FFFD. Empty when no response
// arrived.
Text clientText(const HttpResponse& response);

// Chooses the page text from the client's own decoding `client` and the raw
// body: an empty `client` gives the body decoded as Shift-JIS; a `client`
// holding "???" stays; otherwise the body decoded as Shift-JIS, unless that is
// empty, in which case `client` stays. Shift-JIS is decoded leniently (each
// invalid byte sequence becomes one U+FFFD), so one bad byte never hides the
// markers or the notice.
Text choosePageText(const Text& client, const std::string& body);

// Fetches the start-up page (ServerPageFetch); of a longer page only the first
// CurlHttpClient::MaxBodyBytes bytes are read. Returns the page when the chosen
// text holds "<BODY>" (exact case). Otherwise clears the main window's status
// line, hides the wait window, shows "サーバーにアクセスできませんでした。"
// (unless QuitRequested), sets AbortOrError and returns the empty text. A close
// or a stop while the request runs ends it at once (StartupQuit).
Text ServerPageFetch(Session& s, StartupContext& c);

// Whether the page orders a stop: it must hold the stop marker exactly; the
// code is then read at the first occurrence of the marker in any letter case,
// as the seven characters that start six characters after its end, with
// trailing blanks removed, and must equal RemoteStopCode exactly.
bool RemoteStopCheck(TextView page);

// Takes the notice out of NoticeText (a copy of the page): when the notice
// marker is there, NoticeText becomes the at most 500 characters after it,
// trimmed of blanks, "<BR>" and "<BR />" (any letter case) turned into line
// breaks, every line break made CR LF, and cut after the first line break of
// the first blank line. Returns whether the marker was there (NoticeText is
// unchanged when not). Lets the window process its messages on the way.
bool ExtractNotice(Session& s, UiPort& ui);

} // namespace korimaru

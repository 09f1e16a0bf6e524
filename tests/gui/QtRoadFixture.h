#pragma once

// The start-up road over the real Qt windows, with a scripted HTTP client, a
// fixed PC clock and a table build that is done at once: one program's worth
// of windows and services around a session, for the tests that drive the road
// on a window system.

#include "app/MainWindow.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupContext.h"
#include "app/startup/qt/QtStartupWindows.h"
#include "app/startup/qt/WaitWindow.h"
#include "platform/Cp932.h"
#include "platform/FileStore.h"
#include "platform/Http.h"
#include "platform/LocalClock.h"
#include "platform/RandomSource.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace korimaru::testing {

// Answers each address from a script; an address not in it fails. With
// `passTo` set, it asks that client instead.
class ScriptedHttp final : public HttpClient {
public:
    std::map<std::string, HttpResponse> answers;
    std::vector<std::string> asked;
    std::function<void()> beforeAnswer;
    HttpClient* passTo = nullptr;

    HttpResponse get(const std::string& url, const HttpRequestOptions& options) override {
        asked.push_back(url);
        if (passTo != nullptr) {
            return passTo->get(url, options);
        }
        if (beforeAnswer) {
            beforeAnswer();
        }
        const auto it = answers.find(url);
        return it == answers.end() ? HttpResponse{} : it->second;
    }
};

class FirstSite final : public RandomSource {
public:
    float nextSingle() override { return 0.0f; }
};

inline HttpResponse dated(const char* date) {
    HttpResponse r;
    r.received = true;
    r.status = 200;
    r.headers = {{"Date", date}};
    return r;
}

inline HttpResponse page(const Text& text) {
    HttpResponse r;
    r.received = true;
    r.status = 200;
    r.contentType = "text/html; charset=Shift_JIS";
    r.body = toCp932(text).value();
    return r;
}

// The table build as the road sees it (the real one has tests of its own).
inline bool buildTablesQuickly(Session& s, UiPort&) {
    s.DataFormLoaded = true;
    s.TablesBuilt = true;
    s.TableFormClosed = true;
    return true;
}

constexpr LocalDateTime PcNow =
    std::chrono::local_days{std::chrono::year{2024} / 5 / 10} + std::chrono::hours{12};

// One program's worth of windows and services around a session.
struct QtRoad {
    QTemporaryDir folder;
    Session s;
    MainWindow main{s};
    WaitWindow wait{s};
    QtStartupWindows windows{s, main, wait};
    ScriptedHttp http;
    FixedLocalClock clock{PcNow};
    FirstSite random;
    DiskFileStore files;
    StartupContext c{main.ui(),
                     windows,
                     http,
                     clock,
                     random,
                     files,
                     {},
                     folder.path().toStdString(),
                     [] { return false; },
                     &buildTablesQuickly};

    QtRoad() {
        windows.setNoticeClosing([this] { NoticeWindowClosing(s, c); });
        http.answers[c.settings.clockSites[0]] = dated("Fri, 10 May 2024 03:00:00 GMT");
    }
    void servePage(const Text& text) { http.answers[c.settings.page] = page(text); }
    QString logPath() const { return folder.filePath(QStringLiteral("InfoLog.txt")); }
};

} // namespace korimaru::testing

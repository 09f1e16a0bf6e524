#include "app/startup/NoticeLog.h"

#include "app/startup/StartupMessages.h"
#include "platform/Cp932.h"

#include <exception>

namespace korimaru {

void AppFolderPath(Session& s, const std::string& programFolder) {
    s.AppFolder = fromUtf8(programFolder);
    if (s.AppFolder.empty() || s.AppFolder.back() != u'/') {
        s.AppFolder += u'/';
    }
}

std::string noticeLogPath(const Session& s) {
    return toUtf8(s.AppFolder) + NoticeLogFileName;
}

bool noticeKnown(TextView log, TextView notice) {
    return !log.empty() && contains(log, notice);
}

void ReadNoticeLog(Session& s, StartupContext& c) {
    const std::string path = noticeLogPath(s);
    bool ok = false;
    try {
        if (!c.files.exists(path)) {
            return;
        }
        const auto length = c.files.length(path);
        if (length && *length == 0) {
            return;
        }
        if (length) {
            startupPump(s, c.ui); // the file is open
            const auto bytes = c.files.readAll(path);
            startupPump(s, c.ui); // and closed again
            const auto text = bytes ? fromCp932(*bytes) : std::nullopt;
            if (text) {
                s.NoticeLog = *text;
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        return;
    }
    c.noticeLogUnreadable = true;
    c.windows.hideWaitWindow();
    if (!s.QuitRequested) {
        c.ui.showMessage(Text(startup_text::NoticeLogUnreadable), MessageIcon::Warning,
                         MessageButtons::Ok);
    }
    s.AbortOrError = true;
}

void WriteNoticeLog(Session& s, StartupContext& c) {
    if (c.noticeLogUnreadable) {
        return;
    }
    try {
        c.ui.pumpMessages();
        // A notice that code page 932 cannot hold cannot go into the file;
        // the log then stays as it was.
        const auto bytes = toCp932(s.NoticeLog);
        if (bytes) {
            c.files.replace(noticeLogPath(s), *bytes);
        }
    } catch (const std::exception&) {
        // Silent: the notice is offered again at the next start.
    }
}

void ShowNoticeIfNew(Session& s, StartupContext& c) {
    bool isNew = true;
    if (c.files.exists(noticeLogPath(s))) {
        ReadNoticeLog(s, c);
        isNew = s.AbortOrError || !noticeKnown(s.NoticeLog, s.NoticeText);
        if (isNew) {
            s.AbortOrError = false;
        }
    }
    if (isNew) {
        c.windows.hideWaitWindow();
        c.windows.openNoticeWindow();
    }
}

void NoticeWindowClosing(Session& s, StartupContext& c) {
    c.ui.pumpMessages();
    s.NoticeLog += s.NoticeText;
    s.NoticeLog += u"\r\n";
    if (s.NoticeAcknowledged) {
        WriteNoticeLog(s, c);
    }
    // Once the program is ending (its main window already closed), showing
    // the main window again would only make it flash up before the end.
    if (s.StartupDone && !s.QuitRequested) {
        c.windows.showMainWindow();
    }
}

} // namespace korimaru

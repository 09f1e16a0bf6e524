#include "app/startup/NoticeLog.h"

#include "app/startup/StartupMessages.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace korimaru {

namespace {

// What the lenient read makes of a byte that is no code page 932 text.
constexpr char16_t Undecodable = u'\uFFFD';
// A byte that is no code page 932 text: it reads back as Undecodable.
constexpr char UndecodableByte = '\x80';

// `text` in code page 932, each Undecodable written as UndecodableByte;
// nullopt when another character has no code there.
std::optional<std::string> logBytes(TextView text) {
    std::string bytes;
    for (;;) {
        const size_t at = text.find(Undecodable);
        const auto piece = toCp932(text.substr(0, at));
        if (!piece) {
            return std::nullopt;
        }
        bytes += *piece;
        if (at == TextView::npos) {
            return bytes;
        }
        bytes += UndecodableByte;
        text.remove_prefix(at + 1);
    }
}

} // namespace

void AppFolderPath(Session& s, const std::string& programFolder) {
    s.AppFolder = programFolder;
    if (s.AppFolder.empty() || s.AppFolder.back() != '/') {
        s.AppFolder += '/';
    }
}

std::string userDataFolder() {
    // A relative XDG_DATA_HOME is invalid and to be ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/korimaru";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/share/korimaru";
    }
    return {};
}

std::string noticeLogPath(const Session& s, const StartupContext& c) {
    if (c.files.folderWritable(s.AppFolder) || c.dataFolder.empty()) {
        return s.AppFolder + NoticeLogFileName;
    }
    return c.dataFolder + "/" + NoticeLogFileName;
}

std::string noticeLogSource(const Session& s, const StartupContext& c) {
    const std::string path = noticeLogPath(s, c);
    if (c.files.exists(path)) {
        return path;
    }
    // The log of the other place, kept from when the program folder could
    // (or could not) be written: its notices stay known, and the first write
    // carries them over.
    const std::string beside = s.AppFolder + NoticeLogFileName;
    std::string other = beside;
    if (path == beside) {
        other = c.dataFolder.empty() ? std::string() : c.dataFolder + "/" + NoticeLogFileName;
    }
    return !other.empty() && c.files.exists(other) ? other : path;
}

bool noticeKnown(TextView log, TextView notice) {
    return !log.empty() && contains(log, notice);
}

void ReadNoticeLog(Session& s, StartupContext& c) {
    const std::string path = noticeLogSource(s, c);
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
            if (bytes) {
                s.NoticeLog = fromCp932Lenient(*bytes);
                c.noticeLogBytes = *bytes;
                c.noticeLogReadChars = s.NoticeLog.size();
                ok = true;
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        return;
    }
    c.unreadableNoticeLog = path;
    c.windows.hideWaitWindow();
    if (!s.QuitRequested) {
        c.ui.showMessage(Text(startup_text::NoticeLogUnreadable), MessageIcon::Warning,
                         MessageButtons::Ok);
    }
    s.AbortOrError = true;
}

void WriteNoticeLog(Session& s, StartupContext& c) {
    try {
        // The file whose read failed is never replaced; another one (the data
        // folder's, when the failed read was the log beside a closed program
        // folder) still takes the notice, or it would come back every start.
        const std::string path = noticeLogPath(s, c);
        if (path == c.unreadableNoticeLog) {
            return;
        }
        c.ui.pumpMessages();
        // A notice that code page 932 cannot hold cannot go into the file;
        // the log then stays as it was.
        const size_t kept = std::min(c.noticeLogReadChars, s.NoticeLog.size());
        const auto added = logBytes(TextView(s.NoticeLog).substr(kept));
        if (added) {
            std::string bytes = c.noticeLogBytes;
            // A file that does not end its last line (edited, or cut short,
            // perhaps inside a character) gets the line end first, so that
            // the new notice can never be read together with its last bytes.
            if (!bytes.empty() && !bytes.ends_with("\r\n")) {
                bytes += "\r\n";
            }
            if (path != s.AppFolder + NoticeLogFileName) {
                c.files.makeFolder(c.dataFolder); // the data folder, perhaps new
            }
            c.files.replace(path, bytes + *added);
        }
    } catch (const std::exception&) {
        // Silent: the notice is offered again at the next start.
    }
}

void ShowNoticeIfNew(Session& s, StartupContext& c) {
    bool isNew = true;
    if (c.files.exists(noticeLogSource(s, c))) {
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

#include "app/startup/NoticeLog.h"

#include "app/startup/StartupMessages.h"
#include "platform/Cp932.h"
#include "platform/UserAccount.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <utility>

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
    // A relative XDG_DATA_HOME or HOME is invalid and to be ignored. Without
    // HOME, "~" is the home folder the password database gives, as a shell
    // takes it: the notices stay the user's own, in the user's folder.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/korimaru";
    }
    const char* variable = std::getenv("HOME");
    const std::string home =
        variable != nullptr && variable[0] == '/' ? std::string(variable) : accountHomeFolder();
    if (home.starts_with('/')) {
        return home + "/.local/share/korimaru";
    }
    return {};
}

std::string noticeLogPath(const Session& s, const StartupContext& c) {
    if (c.files.folderWritable(s.AppFolder)) {
        return s.AppFolder + NoticeLogFileName;
    }
    // With no data folder either, no file is fit to be written: beside the
    // program it could not be made, or another user could steer it.
    return c.dataFolder.empty() ? std::string() : c.dataFolder + "/" + NoticeLogFileName;
}

bool noticeKnown(TextView log, TextView notice) {
    return !log.empty() && contains(log, notice);
}

namespace {

// The log of the other place: beside the program when `path` is the data
// folder's, else the data folder's (empty when there is none). A program
// folder that another user can write holds no log of the user's: a file there
// may be anyone's, and would make notices known, or its text carried over.
std::string otherNoticeLog(const Session& s, const StartupContext& c, const std::string& path) {
    const std::string beside = s.AppFolder + NoticeLogFileName;
    if (path != beside) {
        return c.files.othersCanWrite(s.AppFolder) ? std::string() : beside;
    }
    return c.dataFolder.empty() ? std::string() : c.dataFolder + "/" + NoticeLogFileName;
}

enum class LogRead { Missing, Empty, Read, Failed };

// Reads one log file into `bytes`. A log longer than kNoticeLogMaxBytes, and
// a symbolic link that another user owns, count as logs that cannot be read.
LogRead readLogFile(Session& s, StartupContext& c, const std::string& path, std::string& bytes) {
    try {
        if (path.empty() || !c.files.exists(path)) {
            return LogRead::Missing;
        }
        startupPump(s, c.ui); // the file is open
        FileRead read = c.files.read(path, kNoticeLogMaxBytes, Links::OwnOnly);
        startupPump(s, c.ui); // and closed again
        if (read.failure == ReadFailure::Missing) {
            return LogRead::Missing;
        }
        if (read.ok()) {
            bytes = std::move(read.bytes);
            return bytes.empty() ? LogRead::Empty : LogRead::Read;
        }
    } catch (const std::exception&) {
    }
    return LogRead::Failed;
}

// Carries the other log over into `bytes` as one block, unless they already
// hold it: line by line, a notice of several lines would be torn apart by
// lines that happen to stand in both logs.
void carryOver(std::string& bytes, const std::string& other) {
    if (other.empty() || bytes.find(other) != std::string::npos) {
        return;
    }
    if (!bytes.empty() && !bytes.ends_with("\r\n")) {
        bytes += "\r\n";
    }
    bytes += other;
    if (!bytes.ends_with("\r\n")) {
        bytes += "\r\n";
    }
}

} // namespace

bool ReadNoticeLog(Session& s, StartupContext& c) {
    // Decided once: the folder's writability may change while the notice
    // window is open, and the write must go to the file read here.
    c.noticeLogTarget = noticeLogPath(s, c);
    const std::string other = otherNoticeLog(s, c, c.noticeLogTarget);
    std::string bytes;
    std::string otherBytes;
    LogRead read = readLogFile(s, c, c.noticeLogTarget, bytes);
    LogRead otherRead = readLogFile(s, c, other, otherBytes);
    const bool found = read != LogRead::Missing || otherRead != LogRead::Missing;
    // Each log that could be read vouches for the notices it holds; one that
    // could not is never written.
    c.otherNoticeLog.clear();
    if (otherRead == LogRead::Read) {
        try {
            c.otherNoticeLog = fromCp932Lenient(otherBytes);
        } catch (const std::exception&) {
            otherRead = LogRead::Failed;
        }
    }
    if (read != LogRead::Failed) {
        try {
            if (otherRead == LogRead::Read) {
                carryOver(bytes, otherBytes);
            }
            Text text = fromCp932Lenient(bytes);
            c.noticeLogBytes = bytes;
            c.noticeLogReadChars = text.size();
            s.NoticeLog = std::move(text);
        } catch (const std::exception&) {
            read = LogRead::Failed;
        }
    }
    const std::string failed = read == LogRead::Failed        ? c.noticeLogTarget
                               : otherRead == LogRead::Failed ? other
                                                              : std::string();
    if (failed.empty()) {
        return found;
    }
    c.unreadableNoticeLog = failed;
    c.windows.hideWaitWindow();
    if (!s.QuitRequested) {
        c.ui.showMessage(Text(startup_text::NoticeLogUnreadable), MessageIcon::Warning,
                         MessageButtons::Ok);
    }
    s.AbortOrError = true;
    return true;
}

void WriteNoticeLog(Session& s, StartupContext& c) {
    try {
        // Only the file decided when the log was read is written, and never
        // one whose read failed; another one (the data folder's, when the
        // failed read was the log beside a closed program folder) still takes
        // the notice, or it would come back every start.
        const std::string& path = c.noticeLogTarget;
        if (path.empty() || path == c.unreadableNoticeLog) {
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
            bytes += *added;
            // A log that the next start could not read would cost every
            // notice it holds: the notice is offered again instead.
            if (bytes.size() > kNoticeLogMaxBytes) {
                return;
            }
            if (path != s.AppFolder + NoticeLogFileName) {
                c.files.makeFolder(c.dataFolder); // the data folder, perhaps new
            }
            c.files.replace(path, bytes);
        }
    } catch (const std::exception&) {
        // Silent: the notice is offered again at the next start.
    }
}

void ShowNoticeIfNew(Session& s, StartupContext& c) {
    bool isNew = true;
    if (ReadNoticeLog(s, c)) {
        // Known when a log that could be read holds it; a log that could not
        // has had its message, and the start-up goes on either way.
        isNew = !(noticeKnown(s.NoticeLog, s.NoticeText) ||
                  noticeKnown(c.otherNoticeLog, s.NoticeText));
        s.AbortOrError = false;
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

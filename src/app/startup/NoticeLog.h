#pragma once

// The notice log "InfoLog.txt" in the program's folder (in the user's data
// folder when the program's folder cannot be written), and the decision
// whether a notice is new. The log holds the notices the user acknowledged,
// oldest first, each followed by CR LF, as code page 932 text. It is read
// whole and replaced whole (through a temporary file), never edited in place.
// What the run adds is appended to the bytes the file held, exactly as read,
// so a byte the decoding had to replace is never lost; once a read has failed
// that file is not written again in that run, so a file that could not be read
// is never replaced. No other user can steer it: a program folder that another
// user can write is not used for it, and a symbolic link that another user owns
// is never followed (such a log counts as one that cannot be read). Why: see
// docs/design.md, "The notice log".

#include "app/startup/StartupContext.h"
#include "runtime/Session.h"

#include <cstddef>
#include <string>

namespace korimaru {

inline constexpr const char* NoticeLogFileName = "InfoLog.txt";
// A log longer than this counts as one that cannot be read (it is never read
// past this length, and never written), and no write makes it longer: a
// thousand notices of a page each fit.
inline constexpr size_t kNoticeLogMaxBytes = 1024 * 1024;

// Sets AppFolder to the program's folder, ending in "/", keeping the file
// system's bytes as they are.
void AppFolderPath(Session& s, const std::string& programFolder);

// The user's data folder for korimaru: $XDG_DATA_HOME/korimaru, by default
// ~/.local/share/korimaru, where "~" is $HOME or, when HOME is not set, the
// home folder in the password database; empty when neither names an absolute
// folder (a relative XDG_DATA_HOME or HOME counts as not set).
std::string userDataFolder();

// Where the notice log is written: "InfoLog.txt" in AppFolder when this
// process can write that folder and no other user can (FileStore's
// folderWritable), else in the user's data folder (c.dataFolder); empty when
// there is none: the log is then read but never written, and an acknowledged
// notice is offered again at the next start.
std::string noticeLogPath(const Session& s, const StartupContext& c);

// Whether `notice` counts as known to `log`: it occurs anywhere in the log
// text (exact comparison). An empty notice is known to any log but an empty
// one.
bool noticeKnown(TextView log, TextView notice);

// Decides which log file this run writes (noticeLogPath, once: the folder's
// writability may change while the notice window is open) and reads it and the
// log of the other place (the data folder's, or the one beside the program,
// unless another user can write the program's folder) when they exist: NoticeLog becomes the
// written file's text followed by the other log's lines it lacks, decoded leniently (each byte
// sequence that is not code page 932 becomes one U+FFFD, so the rest of the log still counts); the
// bytes are kept for the write, and the other log's text as it is, so a notice acknowledged into
// either log stays known. NoticeLog is left alone when neither exists or holds anything. When one
// cannot be read, hides the wait window, shows "InfoLogファイルオープンエラー" (unless
// QuitRequested), sets AbortOrError and remembers that file, which is then never written. True when
// either log exists.
bool ReadNoticeLog(Session& s, StartupContext& c);

// Writes the log file: the bytes it held when it was read, with the other
// log's lines carried over (then CR LF, unless they end in one), then what NoticeLog gained since,
// in code page 932, all through a temporary file renamed over the old one (through a symbolic link
// of the user's own, over the file it leads to; never through another user's link, and a read-only
// log is left as it is). A U+FFFD (a byte the page or the
// log could not decode) is written as the byte 0x80, which no code page 932 text holds, so it reads
// back as the same U+FFFD and the logged notice is known at the next start. Every failure is silent
// (the notice is then offered again at the next start). Writes only the file ReadNoticeLog
// decided on, nothing when that file's read failed, and nothing that would make the file longer
// than kNoticeLogMaxBytes.
void WriteNoticeLog(Session& s, StartupContext& c);

// Opens the notice window for NoticeText unless the log already holds it. A
// log that cannot be read makes the notice new (and AbortOrError is cleared
// again, so start-up goes on).
void ShowNoticeIfNew(Session& s, StartupContext& c);

// What closing the notice window does, however it closes: lets the window
// process its messages, adds the notice and CR LF to NoticeLog, writes the log
// when the notice was acknowledged, and shows the main window once start-up is
// done (unless the program is ending).
void NoticeWindowClosing(Session& s, StartupContext& c);

} // namespace korimaru

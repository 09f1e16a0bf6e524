// The system's errors korimaru can meet on the way to its files are named in
// Japanese; any other keeps the system's own text rather than none.

#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace korimaru {
namespace {

bool hasLatinLetter(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

TEST(SystemErrorTextTest, ErrorsOnTheWayToTheFilesAreNamedInJapanese) {
    // Missing, not a folder, a folder, no permission, not empty, read-only
    // file system, a loop of links, too many open files, no space, over the
    // quota, a name too long, an input/output error, busy, and the rest of
    // those a lock, a log or a settings file can meet.
    for (const int error : {ENOENT,      ENOTDIR, EISDIR, EACCES,  EPERM,  EEXIST,    ENOTEMPTY,
                            EROFS,       ELOOP,   EMFILE, ENFILE,  ENOSPC, EDQUOT,    ENAMETOOLONG,
                            EIO,         EBUSY,   ENOMEM, EXDEV,   EMLINK, EINVAL,    ENOLCK,
                            EWOULDBLOCK, ESTALE,  EINTR,  ETXTBSY, EFBIG,  EOPNOTSUPP}) {
        const std::string text = systemErrorText(error);
        SCOPED_TRACE(std::strerror(error));
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(hasLatinLetter(text)) << text;
        EXPECT_NE(text, std::strerror(error));
    }
}

TEST(SystemErrorTextTest, ErrorsThatEachReadDifferentlyAreNotOneName) {
    EXPECT_NE(systemErrorText(ENOENT), systemErrorText(ENOTDIR));
    EXPECT_NE(systemErrorText(ENOTEMPTY), systemErrorText(EEXIST));
    EXPECT_NE(systemErrorText(EMFILE), systemErrorText(ENFILE));
    EXPECT_NE(systemErrorText(ENOSPC), systemErrorText(EDQUOT));
    EXPECT_EQ(systemErrorText(ENOTEMPTY), "フォルダが空ではありません");
}

TEST(SystemErrorTextTest, AnErrorWithoutANameKeepsTheSystemsText) {
    for (const int error : {EPROTO, ECHILD, 4242}) {
        // Copied at once: the system may reuse the buffer of an unknown
        // error's text at its next call.
        const std::string system = std::strerror(error);
        EXPECT_EQ(systemErrorText(error), system);
    }
}

} // namespace
} // namespace korimaru

#include "platform/PathWalk.h"

#include "platform/AnotherUser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korimaru {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    if (name == "..") {
        const auto slash = folder.find_last_of('/');
        return slash == std::string::npos || slash == 0 ? std::string("/")
                                                        : folder.substr(0, slash);
    }
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

Walked& fail(Walked& w, WalkFailure failure, const std::string& at, int error = 0) {
    w.failure = failure;
    w.at = at;
    w.error = error;
    w.folder.reset();
    return w;
}

WalkFailure failureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return WalkFailure::Missing;
    case EACCES:
    case EPERM:
        return WalkFailure::NoPermission;
    case ELOOP:
        return WalkFailure::LinkLoop;
    default:
        return WalkFailure::Error;
    }
}

// Whether the folder `info` may stand on a judged way; the failure
// otherwise. A sticky folder that others may write (/tmp) passes: what the
// way goes through in it is judged in turn, this user's or the superuser's,
// which no other user can rename or remove there.
WalkFailure judged(const struct stat& info, const WalkRules& rules) {
    if (!S_ISDIR(info.st_mode)) {
        return WalkFailure::NotAFolder;
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        return WalkFailure::OthersFolder;
    }
    if ((info.st_mode & S_ISVTX) != 0 || !anotherUserCanWrite(info, *rules.accounts)) {
        return WalkFailure::None;
    }
    return (info.st_mode & S_IWOTH) != 0 || accountListsReadable(*rules.accounts)
               ? WalkFailure::OthersCanWrite
               : WalkFailure::AccountsUnread;
}

// The walk so far: the folder held and what is left to walk from it.
struct Walk {
    Walk(std::string toWalk, const WalkRules& walkRules)
        : rest(std::move(toWalk)), rules(walkRules) {}
    Walked w;
    std::string rest;
    int links = 0;
    const WalkRules& rules;
};

bool judgeHeld(Walk& walk) {
    struct stat info {};
    if (::fstat(walk.w.folder.get(), &info) != 0) {
        fail(walk.w, WalkFailure::Error, walk.w.shown, errno);
        return false;
    }
    const WalkFailure failure = judged(info, walk.rules);
    if (failure != WalkFailure::None) {
        fail(walk.w, failure, walk.w.shown);
        return false;
    }
    return true;
}

bool startAt(Walk& walk, const std::string& from) {
    walk.w.folder = Descriptor(::openat(AT_FDCWD, from.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    walk.w.shown = from;
    if (!walk.w.folder.valid()) {
        fail(walk.w, failureOf(errno), from, errno);
        return false;
    }
    return !walk.rules.judgeFolders || judgeHeld(walk);
}

// The next name of what is left, taken from it; `last` when nothing follows
// it, `folderOnly` when a slash follows it (as the system reads a path, a
// name with a slash after it stands for a folder).
std::string takeName(std::string& rest, bool& last, bool& folderOnly) {
    const size_t from = rest.find_first_not_of('/');
    const size_t to = std::min(rest.find('/', from), rest.size());
    std::string name = rest.substr(from, to - from);
    rest.erase(0, to);
    last = rest.find_first_not_of('/') == std::string::npos;
    folderOnly = !rest.empty();
    return name;
}

// Follows the link `entry` (`info`, shown as `at`): its target is put before
// what is left. False when the walk ends here.
bool followLink(Walk& walk, const Descriptor& entry, const struct stat& info, const std::string& at,
                bool last) {
    const bool superuser = info.st_uid == 0 && (!last || walk.rules.superuserLinkAsLast);
    if (info.st_uid != ::geteuid() && !superuser) {
        fail(walk.w, WalkFailure::OthersLink, at);
        return false;
    }
    if (++walk.links > kMaxLinks) {
        fail(walk.w, WalkFailure::LinkLoop, at, ELOOP);
        return false;
    }
    // The target is read from the link held open: it belongs to the owner
    // looked at.
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(entry.get(), "", target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
        fail(walk.w, WalkFailure::Error, at, n < 0 ? errno : ENAMETOOLONG);
        return false;
    }
    target.resize(static_cast<size_t>(n));
    walk.w.viaLink = at;
    if (target.front() == '/' && !startAt(walk, "/")) {
        return false;
    }
    walk.rest = target + walk.rest;
    return true;
}

// Opens the missing folder `name` after making it (makeFolders).
Descriptor madeFolder(Walk& walk, const std::string& name) {
    if (::mkdirat(walk.w.folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(walk.w, WalkFailure::CannotMake, walk.w.shown, errno);
        walk.w.name = name; // the folder that cannot be made in `at`
        return Descriptor();
    }
    return Descriptor(::openat(walk.w.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

// One step: the next name looked at, followed or entered. False when the walk
// has ended (with the last name, or with a failure).
bool step(Walk& walk) {
    if (walk.rest.find_first_not_of('/') == std::string::npos) {
        walk.w.name.assign(1, '.'); // the folder itself ("/", say)
        return false;
    }
    bool last = false;
    bool folderOnly = false;
    std::string name = takeName(walk.rest, last, folderOnly);
    const std::string at = joined(walk.w.shown, name);
    Descriptor entry(::openat(walk.w.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.valid() && errno == ENOENT && last && !folderOnly) {
        walk.w.name = std::move(name); // not there (yet)
        return false;
    }
    if (!entry.valid() && errno == ENOENT && walk.rules.makeFolders && name != "..") {
        entry = madeFolder(walk, name);
        if (!walk.w.ok()) {
            return false;
        }
    }
    if (!entry.valid()) {
        // Without search permission in a folder, that folder is what to fix.
        const int error = errno;
        fail(walk.w, failureOf(error), error == EACCES ? walk.w.shown : at, error);
        return false;
    }
    struct stat info {};
    if (::fstat(entry.get(), &info) != 0) {
        fail(walk.w, WalkFailure::Error, at, errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        return followLink(walk, entry, info, at, last);
    }
    if (last && !folderOnly) {
        walk.w.name = std::move(name);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        fail(walk.w, walk.rules.judgeFolders ? WalkFailure::NotAFolder : WalkFailure::Missing, at,
             ENOTDIR);
        return false;
    }
    walk.w.folder = std::move(entry);
    walk.w.shown = at;
    return walk.w.ok() && (!walk.rules.judgeFolders || judgeHeld(walk));
}

Walked walk(Walk& walk) {
    while (walk.w.ok() && step(walk)) {
    }
    if (!walk.w.ok()) {
        walk.w.folder.reset();
    }
    return std::move(walk.w);
}

} // namespace

Walked walkPath(const std::string& path, const WalkRules& rules) {
    Walk state(path, rules);
    if (path.empty()) {
        fail(state.w, WalkFailure::Missing, path, ENOENT);
        return std::move(state.w);
    }
    if (!startAt(state, path.front() == '/' ? "/" : ".")) {
        return std::move(state.w);
    }
    return walk(state);
}

Walked walkFrom(Walked start, const std::string& rest, const WalkRules& rules) {
    Walk state(rest, rules);
    state.w = std::move(start);
    return walk(state);
}

} // namespace korimaru

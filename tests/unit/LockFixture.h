#pragma once

// What the instance lock's tests share: an account database of the test's
// own, processes that run as a given user (the user whose lock it is, or
// another one), and a home folder of that user's in a folder of the test's.

#include "platform/UserAccount.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korimaru::testing {

// The user whose lock it is, and another user, when the tests run as the
// superuser (neither needs an entry in the system's databases).
inline constexpr uid_t kUser = 61001;
inline constexpr uid_t kOther = 61002;

// An account database with the user "kuro" (kUser, primary group kUser,
// home `home`) and whatever else a test puts in.
class TestAccounts final : public AccountDatabase {
public:
    explicit TestAccounts(std::string home = {}) {
        accounts.push_back({kUser, kUser, "kuro", std::move(home)});
        accounts.push_back({kOther, kOther, "shiro", "/nonexistent"});
        groups.push_back({kUser, "kuro", {}});
        groups.push_back({kOther, "shiro", {}});
    }
    AccountLookUp account(uid_t uid) const override {
        if (failure != 0) {
            return {AccountLookUp::Status::Failed, {}, failure};
        }
        for (const Account& a : accounts) {
            if (a.uid == uid) {
                return {AccountLookUp::Status::Found, a, 0};
            }
        }
        return {AccountLookUp::Status::NoEntry, {}, 0};
    }
    std::optional<std::vector<Account>> allAccounts() const override {
        return accountsReadable ? std::optional(accounts) : std::nullopt;
    }
    std::optional<std::vector<GroupEntry>> allGroups() const override {
        return groupsReadable ? std::optional(groups) : std::nullopt;
    }

    std::vector<Account> accounts;
    std::vector<GroupEntry> groups;
    int failure = 0; // a look-up error of every account look-up
    bool accountsReadable = true;
    bool groupsReadable = true;
};

inline bool becomeUser(uid_t uid) {
    if (::geteuid() != 0) {
        return true; // the tests that need two users skip without the superuser
    }
    const gid_t gid = uid;
    return ::setgroups(1, &gid) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// A process of the user `uid` that runs `run`, reports its answer, and then
// stays (holding whatever it opened) until it is ended or `stay` is false.
class UserProcess {
public:
    UserProcess(uid_t uid, const std::function<std::string()>& run, bool stay = true) {
        int channel[2];
        if (::pipe(channel) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            std::string answer = "cannot become the user";
            if (becomeUser(uid)) {
                try {
                    answer = run();
                } catch (...) {
                    answer = "threw";
                }
            }
            answer += '\n';
            [[maybe_unused]] const ssize_t n = ::write(channel[1], answer.data(), answer.size());
            while (stay) {
                ::pause();
            }
            ::_exit(0);
        }
        ::close(channel[1]);
        from_ = channel[0];
    }
    ~UserProcess() { end(); }
    UserProcess(const UserProcess&) = delete;
    UserProcess& operator=(const UserProcess&) = delete;

    // Its answer, once it gave it (at most 20 s).
    std::string answer() {
        while (!answered_) {
            pollfd readable{from_, POLLIN, 0};
            char c = 0;
            if (::poll(&readable, 1, 20'000) <= 0 || ::read(from_, &c, 1) != 1) {
                answer_ = "no answer";
                answered_ = true;
            } else if (c == '\n') {
                answered_ = true;
            } else {
                answer_ += c;
            }
        }
        return answer_;
    }
    pid_t pid() const { return pid_; }
    // Ends it, as a kill does, however far it got.
    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (from_ >= 0) {
            ::close(from_);
            from_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int from_ = -1;
    bool answered_ = false;
    std::string answer_;
};

// What `run` answers in a process of the user `uid` that then ends.
inline std::string asUser(uid_t uid, const std::function<std::string()>& run) {
    UserProcess process(uid, run, false);
    return process.answer();
}

// A process of `uid` that holds a kernel lock of its own on the file `path`
// until it ends: a write lock where it may open the file for writing, else a
// read lock (or where `type` asks for one); `command` F_OFD_SETLK for a
// lock of no process. Its answer is "locked" once it holds it.
inline std::function<std::string()> holdLockOn(const std::string& path, int command = F_SETLK,
                                               short type = F_WRLCK) {
    return [path, command, type] {
        int fd = type == F_WRLCK ? ::open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
        struct flock whole {};
        whole.l_type = F_WRLCK;
        if (fd < 0) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            whole.l_type = F_RDLCK;
        }
        if (fd < 0) {
            return "open: " + std::to_string(errno);
        }
        return ::fcntl(fd, command, &whole) == 0 ? std::string("locked")
                                                 : "lock: " + std::to_string(errno);
    };
}

// Removes `path` and whatever it holds, as `rm -rf` does (a link itself, not
// what it leads to); a path that is not there is no error.
inline void removeTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// Makes `at` a symbolic link to `target`; a failure fails the test there.
inline void makeLink(const std::string& target, const std::string& at) {
    if (::symlink(target.c_str(), at.c_str()) != 0) {
        ADD_FAILURE() << "cannot make the link " << at;
    }
}

// A folder of the test's own, open to everyone to enter, with a home of the
// user's in it ("home", the user's, 0700); removed at the end.
class LockHome {
public:
    LockHome() {
        char pattern[] = "/tmp/korimaru-lock-test.XXXXXX";
        base_ = ::mkdtemp(pattern);
        ::chmod(base_.c_str(), 0755);
        home_ = base_ + "/home";
        ::mkdir(home_.c_str(), 0700);
        own(home_);
    }
    ~LockHome() { removeTree(base_); }
    LockHome(const LockHome&) = delete;
    LockHome& operator=(const LockHome&) = delete;

    const std::string& base() const { return base_; }
    const std::string& home() const { return home_; }
    std::string state() const { return home_ + "/.local/state"; }
    std::string folder() const { return state() + "/korimaru"; }
    std::string file() const { return folder() + "/korimaru.lock"; }
    // Makes the folders down to the lock's, each the user's with `mode`.
    void makeFolders(mode_t mode = 0700) const {
        for (const std::string& f : {home_ + "/.local", state(), folder()}) {
            ::mkdir(f.c_str(), mode);
            ::chmod(f.c_str(), mode);
            own(f);
        }
    }
    static void own(const std::string& path, uid_t uid = kUser) {
        if (::geteuid() == 0) {
            [[maybe_unused]] const int r = ::lchown(path.c_str(), uid, uid);
        }
    }

private:
    std::string base_;
    std::string home_;
};

inline ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

inline mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

inline bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace korimaru::testing

// The single-instance lock, run as ordinary users: the user whose lock it is
// and another user, in processes of their own (the cases with two users need
// the superuser to start them, and are skipped without).

#include "LockFixture.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/StartupContext.h"
#include "platform/InstanceLock.h"
#include "platform/LockText.h"
#include "platform/LockTurn.h"

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstddef>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <memory>
#include <sched.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>

namespace korimaru {
namespace {

using namespace korimaru::testing;

const char* said(InstanceLock::Result result) {
    switch (result) {
    case InstanceLock::Result::Held:
        return "held";
    case InstanceLock::Result::HeldElsewhere:
        return "elsewhere";
    case InstanceLock::Result::Unavailable:
        return "unavailable";
    }
    return "?";
}

// A start of the user's with the account database `accounts`: what acquire()
// said, and the reason where there is one.
std::function<std::string()> start(const TestAccounts& accounts) {
    return [&accounts] {
        static std::unique_ptr<InstanceLock> kept; // lives as long as the process
        kept = std::make_unique<InstanceLock>(accounts);
        const InstanceLock::Result result = kept->acquire();
        return result == InstanceLock::Result::Unavailable
                   ? std::string("unavailable: ") + kept->problem()
                   : std::string(said(result));
    };
}

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs the superuser to run as two ordinary users";
        }
    }
    // A start that stays running, as a korimaru that opened its window does.
    std::unique_ptr<UserProcess> running() {
        return std::make_unique<UserProcess>(kUser, start(accounts));
    }
    std::string startOnce() { return asUser(kUser, start(accounts)); }
    // The home and the folders down to the lock's, open to others to enter
    // (and, with 0755, the lock's own folder to read).
    void openToOthers() {
        ::chmod(home.home().c_str(), 0755);
        home.makeFolders(0755);
    }

    LockHome home;
    TestAccounts accounts{home.home()};
};

TEST_F(InstanceLockTest, SecondStartIsRefusedWhileTheFirstRunsAndNotAfter) {
    auto first = running();
    ASSERT_EQ(first->answer(), "held");
    EXPECT_EQ(startOnce(), "elsewhere");
    EXPECT_EQ(modeOf(home.folder()), 0700u);
    EXPECT_EQ(modeOf(home.file()), 0600u);
    // Whatever environment a start has (a terminal's after su or ssh, another
    // TMPDIR): one place for every start of the user.
    EXPECT_EQ(asUser(kUser,
                     [this] {
                         ::setenv("HOME", home.base().c_str(), 1);
                         ::setenv("XDG_RUNTIME_DIR", home.base().c_str(), 1);
                         ::setenv("XDG_STATE_HOME", home.base().c_str(), 1);
                         ::setenv("TMPDIR", home.base().c_str(), 1);
                         return start(accounts)();
                     }),
              "elsewhere");
    first->end(); // however it ends, the kernel lets go
    EXPECT_EQ(startOnce(), "held");
}

TEST_F(InstanceLockTest, AnAccountWithoutAHomeOfItsOwnLocksInTheSharedTmp) {
    const std::string fallback = "/tmp/korimaru-" + std::to_string(kUser);
    removeTree(fallback);
    accounts.accounts[0].home = home.base() + "/gone";
    // Another user who took the name first holds the start off, and says so.
    ::mkdir(fallback.c_str(), 0700);
    LockHome::own(fallback, kOther);
    EXPECT_NE(startOnce().find(fallback + " が他のユーザーのもの"), std::string::npos);
    ::rmdir(fallback.c_str());
    const std::string othersBeside = fallback + ".AbCdEf"; // anyone may make names in /tmp
    ::mkdir(othersBeside.c_str(), 0700);
    LockHome::own(othersBeside, kOther);
    auto first = running();
    EXPECT_EQ(first->answer(), "held");
    EXPECT_EQ(startOnce(), "elsewhere");
    EXPECT_EQ(modeOf(fallback), 0700u);
    EXPECT_TRUE(exists(othersBeside));
    first->end();
    removeTree(fallback);
    removeTree(othersBeside);
    // Where the system gives the user a private /run/user/<uid>, there.
    const std::string runtime = "/run/user/" + std::to_string(kUser);
    if (::mkdir(runtime.c_str(), 0700) != 0) {
        return;
    }
    LockHome::own(runtime);
    auto inRuntime = running();
    EXPECT_EQ(inRuntime->answer(), "held");
    EXPECT_TRUE(exists(runtime + "/korimaru/korimaru.lock"));
    EXPECT_FALSE(exists(fallback));
    inRuntime->end();
    ::chmod(runtime.c_str(), 0755); // not private: not used
    EXPECT_EQ(startOnce(), "held");
    EXPECT_TRUE(exists(fallback));
    removeTree(runtime);
    removeTree(fallback);
}

// A running korimaru whose folder and file the user opened to others, and
// whose file another user then rewrote: nothing in the file decides.
TEST_F(InstanceLockTest, WhatAnotherUserWritesInTheFileDecidesNothing) {
    auto first = running();
    ASSERT_EQ(first->answer(), "held");
    openToOthers();
    ::chmod(home.file().c_str(), 0666);
    EXPECT_EQ(asUser(kOther,
                     [this] {
                         std::ofstream(home.file()) << "0\n";
                         return "written";
                     }),
              "written");
    EXPECT_EQ(startOnce(), "elsewhere");
    EXPECT_EQ(modeOf(home.folder()), 0700u); // private again
    EXPECT_EQ(startOnce(), "elsewhere");
}

// Locks another user took on the file through descriptors of a time when it
// was open to them (a write lock, a read lock, a lock of no process): none is
// a running korimaru. A running korimaru counts whatever the user did to its
// file since.
TEST_F(InstanceLockTest, OnlyALockOfAProcessOfTheUsersIsARunningKorimaru) {
    for (const auto& [mode, command] : std::vector<std::pair<mode_t, int>>{
             {0666, F_SETLK}, {0644, F_SETLK}, {0666, F_OFD_SETLK}}) {
        SCOPED_TRACE(mode);
        openToOthers();
        std::ofstream(home.file()) << "";
        LockHome::own(home.file());
        ::chmod(home.file().c_str(), mode);
        UserProcess other(kOther, holdLockOn(home.file(), command));
        ASSERT_EQ(other.answer(), "locked");
        ::chmod(home.folder().c_str(), 0700);
        ::chmod(home.file().c_str(), 0600);
        const ino_t old = inodeOf(home.file());
        auto first = running();
        EXPECT_EQ(first->answer(), "held");
        EXPECT_NE(inodeOf(home.file()), old); // made anew
        EXPECT_EQ(startOnce(), "elsewhere");
        ::chmod(home.file().c_str(), 0); // by the user's hand
        EXPECT_EQ(startOnce(), "elsewhere");
    }
    // A read lock of the user's own (a program that reads the file) is none
    // that korimaru takes.
    const ino_t old = inodeOf(home.file());
    UserProcess reader(kUser, holdLockOn(home.file(), F_SETLK, F_RDLCK));
    ASSERT_EQ(reader.answer(), "locked");
    EXPECT_EQ(startOnce(), "held");
    EXPECT_NE(inodeOf(home.file()), old);
}

// Makes `path` a file of the user's with `mode`.
void makeFile(const std::string& path, mode_t mode) {
    std::ofstream(path) << "";
    LockHome::own(path);
    ::chmod(path.c_str(), mode);
}

// The process holding the lock in a start's way in the test below, ended at
// the moment the start pauses, or asks the kernel whose the lock is: a run of
// the user's that ends just after the start found it running. 0 once ended.
pid_t endsSoon = 0;

void endTheHolder() {
    if (endsSoon > 0) {
        ::kill(endsSoon, SIGKILL);
        ::waitpid(endsSoon, nullptr, 0);
        endsSoon = 0;
    }
}

// In place of a pause: the run ends.
void endAtPause(int, siginfo_t*, void*) {
    endTheHolder();
}

// In place of F_GETLK: the run ends, and the kernel's answer is that nobody
// holds the lock (as where the run ended between the two calls).
void endAtQuestion(int, siginfo_t*, void* context) {
    endTheHolder();
#if defined(__x86_64__)
    auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    reinterpret_cast<struct flock*>(registers[REG_RDX])->l_type = F_UNLCK;
    registers[REG_RAX] = 0;
#endif
}

// Makes every later pause of this process (nanosleep, clock_nanosleep), or
// with `atQuestion` every F_GETLK, run `instead` in its place; false when the
// system refuses the filter, or cannot answer for F_GETLK here.
bool trapCalls(bool atQuestion, void (*instead)(int, siginfo_t*, void*)) {
    constexpr unsigned kCommandAt =
        offsetof(seccomp_data, args[1]) + (std::endian::native == std::endian::little ? 0 : 4);
    sock_filter pauses[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_nanosleep, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clock_nanosleep, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_filter questions[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kCommandAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_GETLK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
#if !defined(__x86_64__)
    if (atQuestion) {
        return false;
    }
#endif
    sock_fprog program =
        atQuestion ? sock_fprog{static_cast<unsigned short>(std::size(questions)), questions}
                   : sock_fprog{static_cast<unsigned short>(std::size(pauses)), pauses};
    struct sigaction action {};
    action.sa_sigaction = instead;
    action.sa_flags = SA_SIGINFO;
    return ::sigaction(SIGSYS, &action, nullptr) == 0 &&
           ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A run that ends while a start looks at its lock is no reason to refuse
// that start: the lock is tried again before the answer is that korimaru
// runs, and a lock that nobody holds by the time the kernel is asked is no
// run.
TEST_F(InstanceLockTest, ALockOfTheUsersIsTriedAgainBeforeItCountsAsARun) {
    ASSERT_EQ(startOnce(), "held"); // the file a run that ended left
    for (const bool atQuestion : {false, true}) {
        SCOPED_TRACE(atQuestion ? "ends as the kernel is asked" : "ends at the pause");
        const std::string answer = asUser(kUser, [this, atQuestion] {
            int ready[2];
            if (::pipe(ready) != 0) {
                return std::string("no pipe");
            }
            endsSoon = ::fork();
            if (endsSoon == 0) { // only what is safe after a fork
                const int fd = ::open(home.file().c_str(), O_RDWR | O_CLOEXEC);
                const char held = fd >= 0 && writeLock(fd) ? 'y' : 'n';
                [[maybe_unused]] const ssize_t n = ::write(ready[1], &held, 1);
                for (;;) {
                    ::pause();
                }
            }
            char held = 'n';
            std::string said = "the run did not lock";
            if (endsSoon > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y') {
                said = trapCalls(atQuestion, atQuestion ? endAtQuestion : endAtPause)
                           ? start(accounts)()
                           : "no filter";
            }
            endTheHolder();
            return said;
        });
        if (answer != "no filter") {
            EXPECT_EQ(answer, "held");
        }
    }
}

// A start in a process that /proc shows nothing of (not mounted, or hidden),
// as the user; its answer, or "no /proc to hide".
std::string startWithoutProc(const TestAccounts& accounts) {
    return asUser(0, [&accounts] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
            return std::string("no /proc to hide");
        }
        return becomeUser(kUser) ? start(accounts)() : std::string("cannot become the user");
    });
}

// Where /proc shows no process, the holder of a lock in the way cannot be
// told: the start is refused with the reason, never let in beside a run or
// beside another start's turn.
TEST_F(InstanceLockTest, AHolderThatCannotBeToldRefusesTheStartWithItsReason) {
    auto first = running();
    ASSERT_EQ(first->answer(), "held");
    const ino_t held = inodeOf(home.file());
    const std::string answer = startWithoutProc(accounts);
    if (answer == "no /proc to hide") {
        GTEST_SKIP() << "cannot hide /proc from a process";
    }
    EXPECT_NE(answer.find(home.file() + " をロックしているプロセスを調べられません"),
              std::string::npos)
        << answer;
    EXPECT_EQ(inodeOf(home.file()), held);
    EXPECT_EQ(startOnce(), "elsewhere");
    first->end();

    const std::string turn = home.folder() + "/korimaru.turn";
    makeFile(turn, 0600);
    UserProcess stuck(kUser, holdLockOn(turn)); // a start of the user's in its turn
    ASSERT_EQ(stuck.answer(), "locked");
    EXPECT_NE(startWithoutProc(accounts).find("korimaru.turn をロックしているプロセスを"),
              std::string::npos);
    EXPECT_TRUE(exists(turn));
}

TEST_F(InstanceLockTest, AFailedAccountLookUpRefusesTheStartWithItsReason) {
    auto first = running();
    ASSERT_EQ(first->answer(), "held");
    const std::string fallback = "/tmp/korimaru-" + std::to_string(kUser);
    removeTree(fallback);
    accounts.failure = EIO;
    std::string answer = startOnce();
    EXPECT_EQ(answer.rfind("unavailable: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("ユーザーアカウント"), std::string::npos) << answer;
    // A home the user cannot look at (a folder above it closed to the user)
    // is not a home that is missing.
    accounts.failure = 0;
    ::chmod(home.base().c_str(), 0700);
    answer = startOnce();
    EXPECT_NE(answer.find("ホームフォルダ " + home.home() + " を調べられません"), std::string::npos)
        << answer;
    EXPECT_FALSE(exists(fallback));
}

TEST(InstanceLockPlaceTest, OnlyAnAccountWithoutAHomeOfItsOwnLocksInTheSharedTmp) {
    TestAccounts accounts;
    // The place of an account without a home: the user's private
    // /run/user/<uid> where the system made one, else the shared /tmp.
    const std::string runtime = "/run/user/" + std::to_string(::geteuid());
    struct stat info {};
    const bool ownRuntime = ::lstat(runtime.c_str(), &info) == 0 && info.st_uid == ::geteuid() &&
                            (info.st_mode & 077) == 0;
    const std::string tmp =
        ownRuntime ? runtime + "/korimaru" : "/tmp/korimaru-" + std::to_string(::geteuid());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string path; // empty: refused
    };
    char pattern[] = "/tmp/korimaru-home.XXXXXX";
    const std::string home = ::mkdtemp(pattern);
    const std::vector<Case> cases = {
        {"a home of its own",
         [&] {
             accounts.accounts[0] = {::geteuid(), 0, "kuro", home};
         },
         home + "/.local/state/korimaru/korimaru.lock"},
        {"a home of another user's",
         [&] {
             if (::geteuid() == 0) {
                 LockHome::own(home, kOther);
             } else {
                 accounts.accounts[0].home = "/";
             }
         },
         tmp + "/korimaru.lock"},
        {"a relative home", [&] { accounts.accounts[0].home = "home"; }, tmp + "/korimaru.lock"},
        {"a home that is missing", [&] { accounts.accounts[0].home = home + "/gone"; },
         tmp + "/korimaru.lock"},
        {"no entry", [&] { accounts.accounts.clear(); }, tmp + "/korimaru.lock"},
        {"a failed look-up", [&] { accounts.failure = EMFILE; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        const PlaceLookUp found = userLockPlace(accounts);
        EXPECT_EQ(found.problem.empty() ? found.place.path() : std::string(), c.path);
        EXPECT_EQ(found.problem.empty(), !c.path.empty()) << found.problem;
    }
    ::rmdir(home.c_str());
}

// The lock's way, from the home down: every folder the user's (or the
// superuser's) and written by nobody else; the reason names the folder to fix.
TEST_F(InstanceLockTest, EveryFolderOnTheWayIsLookedAtAndTheReasonNamesTheOneToFix) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string named; // in the reason; empty: the start holds the lock
    };
    const std::string local = home.home() + "/.local";
    const std::string shared = home.base() + "/shared";
    // `at` made a link to a link ... to the folder it was, `links` in all.
    const auto linkChain = [](const std::string& at, int links) {
        ::rename(at.c_str(), (at + ".0").c_str());
        for (int i = 1; i <= links; ++i) {
            const std::string name = i == links ? at : at + "." + std::to_string(i);
            makeLink(at.substr(at.find_last_of('/') + 1) + "." + std::to_string(i - 1), name);
            LockHome::own(name);
        }
    };
    const std::vector<Case> cases = {
        {"a way folder others may write", [&] { ::chmod(local.c_str(), 0777); }, local},
        {"a way folder of another user's", [&] { LockHome::own(local, kOther); }, local},
        {"a way folder its group may write, the group another account's primary too",
         [&] {
             ::chmod(local.c_str(), 0770);
             accounts.accounts.push_back({kOther + 1, kUser, "guest", "/"});
         },
         local},
        {"a way folder the user may not search: that folder, not the one below",
         [&] { ::chmod(local.c_str(), 0600); }, local},
        {"a link of the user's to a folder others may write: that folder and the link",
         [&] {
             ::mkdir(shared.c_str(), 0777);
             ::chmod(shared.c_str(), 0777);
             removeTree(local);
             makeLink("../shared", local);
             LockHome::own(local);
         },
         shared + " はシンボリックリンク " + local},
        {"a link of the user's into a folder another user owns (who could move the lock away)",
         [&] {
             ::mkdir(shared.c_str(), 0755);
             LockHome::own(shared, kOther);
             removeTree(local);
             makeLink("../shared", local);
             LockHome::own(local);
         },
         shared + " が他のユーザーのもの"},
        {"a way through more links than the system follows",
         [&] { linkChain(local, kMaxLinks + 1); }, lockError(ELOOP)},
        {"a way through as many links as the system follows", [&] { linkChain(local, kMaxLinks); },
         ""},
        {"a lock folder others may write", [&] { ::chmod(home.folder().c_str(), 0733); },
         home.folder()},
        {"a way folder the user's private group may write", [&] { ::chmod(local.c_str(), 0770); },
         ""},
        {"the lock folder only its group can open", [&] { ::chmod(home.folder().c_str(), 0750); },
         ""},
        {"a folder above the home others may write", [&] { ::chmod(home.base().c_str(), 0777); },
         home.base()},
        {"a folder above the home of another user's", [&] { LockHome::own(home.base(), kOther); },
         home.base()},
        {"a sticky folder above the home", [&] { ::chmod(home.base().c_str(), 01777); }, ""},
        {"a sticky way folder, the next one another user's",
         [&] {
             ::chmod(local.c_str(), 01777);
             LockHome::own(home.state(), kOther);
         },
         home.state()},
        {"a way folder its private group may write, the group list unread",
         [&] {
             ::chmod(local.c_str(), 0770);
             accounts.groupsReadable = false;
         },
         "一覧を読み込めない"},
        {"a way folder others may write, the group list unread",
         [&] {
             ::chmod(local.c_str(), 0757);
             accounts.groupsReadable = false;
         },
         local + " に他のユーザーも書き込める"},
        {"the lock folder its private group may write, the account list unread",
         [&] {
             ::chmod(home.folder().c_str(), 0770);
             accounts.accountsReadable = false;
         },
         home.folder() + " を使えるかどうか分かりません"},
        {"the lock folder others may write, the account list unread",
         [&] {
             ::chmod(home.folder().c_str(), 0703);
             accounts.accountsReadable = false;
         },
         home.folder() + " に他のユーザーも書き込める"},
        {"the superuser's way folder, where the lock's folder cannot be made",
         [&] {
             removeTree(home.folder());
             LockHome::own(home.state(), 0);
             ::chmod(home.state().c_str(), 0755);
         },
         home.state() + " の中に korimaru を作成できません"},
        {"the superuser's way folder, where the next way folder cannot be made",
         [&] {
             removeTree(home.state());
             LockHome::own(local, 0);
             ::chmod(local.c_str(), 0755);
         },
         local + " の中に state を作成できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i <= kMaxLinks + 1; ++i) {
            removeTree(local + "." + std::to_string(i)); // what a chain of links left
        }
        removeTree(local);
        removeTree(shared);
        ::chmod(home.base().c_str(), 0755);
        LockHome::own(home.base(), 0);
        accounts = TestAccounts(home.home());
        home.makeFolders();
        c.set();
        const std::string answer = startOnce();
        if (c.named.empty()) {
            EXPECT_EQ(answer, "held");
            EXPECT_EQ(modeOf(home.folder()), 0700u);
        } else {
            EXPECT_NE(answer.find(c.named), std::string::npos) << answer;
            EXPECT_EQ(answer.find(c.named + "/"), std::string::npos) << answer;
        }
    }
}

// Leftovers of starts that were killed are the user's to clean; another
// user's are never removed, and refuse the start with their name.
TEST_F(InstanceLockTest, LeftoversAreCleanedWhereTheUsersAndRefusedWhereAnothers) {
    home.makeFolders();
    const std::vector<std::string> folders = {
        home.state() + "/korimaru.Ab3dE9", home.state() + "/korimaru.swap",
        home.folder() + "/korimaru.turn.q1W2e3", home.folder() + "/korimaru.turn"};
    for (const std::string& f : folders) {
        ::mkdir(f.c_str(), 0755);
        LockHome::own(f);
    }
    std::ofstream(folders[0] + "/korimaru.lock") << "";
    std::ofstream(home.folder() + "/korimaru.lock.Zx8Yw7") << "";
    for (const std::string& f :
         {folders[0] + "/korimaru.lock", home.folder() + "/korimaru.lock.Zx8Yw7"}) {
        LockHome::own(f);
        ::chmod(f.c_str(), 0600);
    }
    // Not leftovers: the user's own, though named alike, and what korimaru
    // never leaves (a file with something in it, one others may read), and
    // a fresh turn another start holds while it swaps it in.
    const std::vector<std::string> kept = {
        home.state() + "/korimaru-notes",        home.state() + "/korimaru.backup",
        home.state() + "/korimaru.photos",       home.folder() + "/korimaru.lock.backup",
        home.folder() + "/korimaru.lock.Open01", home.folder() + "/korimaru.turn.Held01"};
    ::mkdir(kept[0].c_str(), 0700);
    std::ofstream(kept[1]) << "the user's";
    ::mkdir(kept[2].c_str(), 0700);
    std::ofstream(kept[2] + "/korimaru.lock") << "";
    std::ofstream(kept[2] + "/photo.jpg") << "";
    std::ofstream(kept[3]) << "the user's";
    makeFile(kept[4], 0644);
    makeFile(kept[5], 0600);
    for (const std::string& k : kept) {
        LockHome::own(k);
        ::chmod(k.c_str(), k == kept[4] ? 0644 : 0700);
    }
    UserProcess swapping(kUser, holdLockOn(kept[5]));
    ASSERT_EQ(swapping.answer(), "locked");
    EXPECT_EQ(startOnce(), "held");
    for (const std::string& f : folders) {
        EXPECT_FALSE(exists(f)) << f;
    }
    EXPECT_FALSE(exists(home.folder() + "/korimaru.lock.Zx8Yw7"));
    for (const std::string& k : kept) {
        EXPECT_TRUE(exists(k)) << k;
    }
    EXPECT_TRUE(exists(kept[2] + "/korimaru.lock"));

    for (const std::string& f :
         {home.state() + "/korimaru.swap", home.folder() + "/korimaru.turn.AAAAAA"}) {
        ::mkdir(f.c_str(), 0755);
        LockHome::own(f, kOther);
        const std::string answer = startOnce();
        EXPECT_NE(answer.find(f.substr(f.find_last_of('/') + 1)), std::string::npos) << answer;
        EXPECT_EQ(answer.rfind("unavailable", 0), 0u) << answer;
        EXPECT_TRUE(exists(f));
        ::rmdir(f.c_str());
    }
}

TEST_F(InstanceLockTest, AFileWithASecondNameIsMadeAnewAndNeverWritten) {
    home.makeFolders();
    const std::string other = home.state() + "/notes.txt";
    std::ofstream(other) << "the user's notes\n";
    LockHome::own(other);
    ::chmod(other.c_str(), 0600);
    ASSERT_EQ(::link(other.c_str(), home.file().c_str()), 0);
    EXPECT_EQ(startOnce(), "held");
    std::ifstream notes(other);
    std::string text((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "the user's notes\n");
    EXPECT_NE(inodeOf(home.file()), inodeOf(other));
}

// Whatever stands in the file's place: only a private regular file of the
// user's is ever locked, and a run holds the lock whatever is there.
TEST_F(InstanceLockTest, AnEntryThatIsNoLockFileIsTakenAway) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* answer;
    };
    const std::string file = home.file();
    const std::vector<Case> cases = {
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0600); }, "held"},
        {"an empty folder", [&] { ::mkdir(file.c_str(), 0700); }, "held"},
        {"a link", [&] { makeLink("/etc/passwd", file); }, "held"},
        {"another user's file",
         [&] {
             std::ofstream(file) << "";
             LockHome::own(file, kOther);
         },
         "held"},
        {"a file others may read",
         [&] {
             std::ofstream(file) << "";
             ::chmod(file.c_str(), 0644);
         },
         "held"},
        {"a file left by a crash, with any text in it",
         [&] {
             std::ofstream(file) << "12345\nkorimaru\n\xff\xfe";
             ::chmod(file.c_str(), 0600);
         },
         "held"},
        {"a file the user may only read",
         [&] {
             std::ofstream(file) << "";
             ::chmod(file.c_str(), 0400);
         },
         "held"},
        {"a file the user may not read",
         [&] {
             std::ofstream(file) << "";
             ::chmod(file.c_str(), 0000);
         },
         "held"},
        {"a folder holding something",
         [&] {
             ::mkdir(file.c_str(), 0700);
             std::ofstream(file + "/x") << "";
         },
         "unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeTree(home.home() + "/.local");
        home.makeFolders();
        c.make();
        if (exists(file)) {
            LockHome::own(file, ::geteuid() == 0 &&
                                        std::string(c.what).find("another") != std::string::npos
                                    ? kOther
                                    : kUser);
        }
        const std::string answer = startOnce();
        EXPECT_EQ(answer.rfind(c.answer, 0), 0u) << answer;
        if (answer == "held") {
            EXPECT_EQ(modeOf(file) & 077, 0u); // private
            EXPECT_TRUE(S_ISREG(([&] {
                struct stat s {};
                ::lstat(file.c_str(), &s);
                return s.st_mode;
            })()));
        }
    }
}

// A turn left by a start that was killed holds nobody, as does anything else
// in its place; one that another user locks (opened while it was open to
// them) is swapped away; a live start's turn is waited on, whatever its
// modes, but never for ever.
TEST_F(InstanceLockTest, TurnsAreTakenOverWaitedOnAndNeverHeldOff) {
    home.makeFolders();
    const std::string turn = home.folder() + "/korimaru.turn";
    for (const auto& make : std::vector<std::function<void()>>{
             [&] { makeFile(turn, 0644); }, [&] { ::mkdir(turn.c_str(), 0700); },
             [&] { ::mkfifo(turn.c_str(), 0600); }, [&] { makeLink("korimaru.lock", turn); }}) {
        make();
        LockHome::own(turn);
        EXPECT_EQ(startOnce(), "held");
        EXPECT_FALSE(exists(turn));
    }

    openToOthers();
    makeFile(turn, 0644);
    {
        UserProcess other(kOther, holdLockOn(turn));
        ASSERT_EQ(other.answer(), "locked");
        ::chmod(turn.c_str(), 0600);
        EXPECT_EQ(startOnce(), "held");
    }

    makeFile(turn, 0666);
    UserProcess stuck(kUser, holdLockOn(turn)); // a start stopped in its turn
    ASSERT_EQ(stuck.answer(), "locked");
    const std::string answer = startOnce();
    EXPECT_NE(answer.find("他の起動にロックされ続けています"), std::string::npos) << answer;
    stuck.end();
    EXPECT_EQ(startOnce(), "held");
}

// The names in `folder`, sorted.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* open = ::opendir(folder.c_str());
    while (open != nullptr) {
        const dirent* entry = ::readdir(open);
        if (entry == nullptr) {
            break;
        }
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    if (open != nullptr) {
        ::closedir(open);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Makes every later renameat2 that asks for more than a plain rename (an
// exchange of two names) fail with EINVAL in this process, as on a file
// system that cannot do it (NFS, say); false when the system refuses the
// filter.
bool refuseNameSwaps() {
    constexpr unsigned kFlagsAt =
        offsetof(seccomp_data, args[4]) + (std::endian::native == std::endian::little ? 0 : 4);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Where the file system cannot swap two names in one step, a turn that
// another user locks is put aside and removed, not a reason to refuse every
// start; a live start's turn is still waited on.
TEST_F(InstanceLockTest, ATurnLockedByAnotherUserIsPutAsideWhereNamesCannotBeSwapped) {
    const auto startWithoutSwaps = [this] {
        return asUser(kUser, [this] {
            return refuseNameSwaps() ? start(accounts)() : std::string("no filter");
        });
    };
    const std::string turn = home.folder() + "/korimaru.turn";
    openToOthers();
    makeFile(turn, 0644);
    {
        UserProcess other(kOther, holdLockOn(turn));
        ASSERT_EQ(other.answer(), "locked");
        ::chmod(turn.c_str(), 0600);
        const std::string answer = startWithoutSwaps();
        if (answer == "no filter") {
            GTEST_SKIP() << "cannot filter the system calls of a process";
        }
        EXPECT_EQ(answer, "held");
    }
    makeFile(turn, 0600);
    UserProcess stuck(kUser, holdLockOn(turn)); // a start of the user's in its turn
    ASSERT_EQ(stuck.answer(), "locked");
    EXPECT_NE(startWithoutSwaps().find("他の起動にロックされ続けています"), std::string::npos);
    stuck.end();
    EXPECT_EQ(startWithoutSwaps(), "held");
    EXPECT_EQ(entriesOf(home.folder()), std::vector<std::string>{"korimaru.lock"});
}

// Starts at the same moment, over loose modes and leftovers each round:
// exactly one holds the lock.
TEST_F(InstanceLockTest, StartsAtTheSameMomentLetExactlyOneThrough) {
    constexpr int kRounds = 40;
    constexpr int kStarts = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        home.makeFolders(round % 3 == 0 ? 0755 : 0700);
        if (round % 2 == 1) {
            ::chmod(home.file().c_str(), 0644); // made anew by the one that holds it
        } else if (round % 4 == 0) {
            ::unlink(home.file().c_str());
        }
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<std::unique_ptr<UserProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.push_back(std::make_unique<UserProcess>(kUser, [&] {
                ::close(gate[1]);
                char c = 0;
                [[maybe_unused]] const ssize_t n = ::read(gate[0], &c, 1); // all at once
                return start(accounts)();
            }));
        }
        ::close(gate[0]);
        ::close(gate[1]);
        int held = 0;
        for (auto& s : starts) {
            const std::string answer = s->answer();
            held += answer == "held";
            EXPECT_TRUE(answer == "held" || answer == "elsewhere") << answer;
        }
        EXPECT_EQ(held, 1);
    }
}

// Starts that all find a file to make anew: one makes it, and the others
// wait for its turn.
TEST_F(InstanceLockTest, StartsTakeTurnsWhileOneMakesTheFileAnew) {
    home.makeFolders();
    std::ofstream(home.file()) << "";
    LockHome::own(home.file());
    ::chmod(home.file().c_str(), 0644); // opened to others: made anew
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::unique_ptr<UserProcess>> starts;
    for (int i = 0; i < 4; ++i) {
        starts.push_back(std::make_unique<UserProcess>(kUser, [&] {
            ::close(gate[1]);
            char c = 0;
            [[maybe_unused]] const ssize_t n = ::read(gate[0], &c, 1);
            return start(accounts)();
        }));
    }
    ::close(gate[0]);
    ::close(gate[1]);
    int held = 0;
    for (auto& s : starts) {
        const std::string answer = s->answer();
        held += answer == "held";
        EXPECT_TRUE(answer == "held" || answer == "elsewhere") << answer;
    }
    EXPECT_EQ(held, 1);
}

// A running korimaru holds exactly the descriptor of its lock file.
TEST_F(InstanceLockTest, ARunHoldsOnlyItsLockFileOpen) {
    const std::string answer = asUser(kUser, [this] {
        const auto count = [] {
            int n = 0;
            DIR* fds = ::opendir("/proc/self/fd");
            while (fds != nullptr && ::readdir(fds) != nullptr) {
                ++n;
            }
            ::closedir(fds);
            return n;
        };
        const int before = count();
        InstanceLock lock(accounts);
        const char* result = said(lock.acquire());
        return std::string(result) + " " + std::to_string(count() - before);
    });
    EXPECT_EQ(answer, "held 1");
}

} // namespace
} // namespace korimaru

namespace korimaru {
namespace {

// A lock that cannot be made is no second instance: the start-up road ends
// with the reason, which names the file where there is one.
TEST(SingleInstanceTest, ALockThatCannotBeMadeRefusesTheStartWithItsReason) {
    testing::TestAccounts accounts;
    accounts.failure = EIO;
    InstanceLock lock(accounts);
    try {
        anotherInstanceRunning(lock);
        ADD_FAILURE() << "no refusal";
    } catch (const StartupRefused& refused) {
        EXPECT_EQ(refused.reason().rfind(
                      u"多重起動防止のロックファイルを作成できません。ユーザーアカウント", 0),
                  0u);
    }
    InstanceLock nowhere(LockPlace{"/nonexistent-korimaru-home", false, "", "korimaru"}, accounts);
    try {
        anotherInstanceRunning(nowhere);
        ADD_FAILURE() << "no refusal";
    } catch (const StartupRefused& refused) {
        EXPECT_NE(refused.reason().find(u" /nonexistent-korimaru-home/korimaru/korimaru.lock "),
                  Text::npos);
    }
}

} // namespace
} // namespace korimaru

namespace korimaru {
namespace {

// A descriptor moved onto another closes the one it replaces, so that a run
// holds only what it needs.
TEST(DescriptorTest, AMoveClosesTheDescriptorItReplaces) {
    Descriptor kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Descriptor moved(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int replaced = kept.get();
    const int carried = moved.get();
    kept = std::move(moved);
    EXPECT_EQ(kept.get(), carried);
    EXPECT_FALSE(moved.valid());
    EXPECT_EQ(::fcntl(replaced, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

} // namespace
} // namespace korimaru

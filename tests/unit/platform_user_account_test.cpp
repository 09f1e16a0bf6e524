// "Another user can write": the one rule of the lock, the notice log and the
// settings file, and the private group it lets pass.

#include "LockFixture.h"
#include "platform/AnotherUser.h"
#include "platform/LockHolders.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/sysmacros.h>
#include <vector>

namespace korimaru {
namespace {

using testing::kOther;
using testing::kUser;
using testing::TestAccounts;

TEST(UserAccountTest, AGroupIsPrivateOnlyWhereItHoldsNobodyElse) {
    struct Case {
        const char* what;
        std::function<void(TestAccounts&)> set;
        gid_t group;
        bool isPrivate;
    };
    const std::vector<Case> cases = {
        {"the primary group, named after the user, no members", [](TestAccounts&) {}, kUser, true},
        {"the user listed as its only member",
         [](TestAccounts& a) { a.groups[0].members = {"kuro"}; }, kUser, true},
        {"another user listed as a member",
         [](TestAccounts& a) {
             a.groups[0].members = {"kuro", "shiro"};
         },
         kUser, false},
        {"another account with it as primary group",
         [](TestAccounts& a) {
             a.accounts.push_back({kOther + 1, kUser, "guest", "/"});
         },
         kUser, false},
        {"a second entry of that gid listing another",
         [](TestAccounts& a) {
             a.groups.push_back({kUser, "kuro2", {"shiro"}});
         },
         kUser, false},
        {"the primary group under another name",
         [](TestAccounts& a) { a.groups[0].name = "staff"; }, kUser, false},
        {"a group that is not the primary one", [](TestAccounts&) {}, kOther, false},
        {"accounts that cannot be read whole", [](TestAccounts& a) { a.accountsReadable = false; },
         kUser, false},
        {"groups that cannot be read whole", [](TestAccounts& a) { a.groupsReadable = false; },
         kUser, false},
        {"a failed look-up of the user", [](TestAccounts& a) { a.failure = EIO; }, kUser, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestAccounts accounts;
        c.set(accounts);
        EXPECT_EQ(isPrivateGroupOf(kUser, c.group, accounts), c.isPrivate);
    }
}

TEST(UserAccountTest, AnotherUserCanWriteWhatAnotherOwnsOrAGroupNotPrivateMayWrite) {
    struct Case {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool anotherCan;
    };
    const std::vector<Case> cases = {
        {"the user's, private", kUser, kUser, 0700, false},
        {"the superuser's, open to read", 0, 0, 0755, false},
        {"another user's, private", kOther, kOther, 0700, true},
        {"the user's, others may write", kUser, kUser, 0703, true},
        {"the user's, the private group may write", kUser, kUser, 0770, false},
        {"the user's, another group may write", kUser, kOther, 0770, true},
        {"the superuser's sticky shared folder", 0, 0, 01777, true},
    };
    const TestAccounts accounts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct stat info {};
        info.st_uid = c.owner;
        info.st_gid = c.group;
        info.st_mode = S_IFDIR | c.mode;
        EXPECT_EQ(anotherUserCanWrite(info, kUser, accounts), c.anotherCan);
    }
}

// The kernel's record as a test gives it.
class TestRecord final : public ProcessRecord {
public:
    std::optional<std::string> lockTable() const override { return table; }
    std::optional<uid_t> processUser(long pid) const override {
        const auto found = users.find(pid);
        return found == users.end() ? std::nullopt : std::optional(found->second);
    }
    bool holdsOpen(long pid, dev_t, ino_t) const override { return opened.count(pid) != 0; }

    std::optional<std::string> table;
    std::map<long, uid_t> users;
    std::map<long, bool> opened;
};

TEST(LockHoldersTest, OnlyAProcessOfTheUsersWithTheFileOpenIsAHolderOfTheUsers) {
    struct stat file {};
    file.st_dev = makedev(8, 1);
    file.st_ino = 5678;
    struct Case {
        const char* what;
        std::optional<std::string> table;
        Holders holders;
    };
    const std::vector<Case> cases = {
        {"no record", std::nullopt, Holders::Unknown},
        {"no lock", "1: FLOCK  ADVISORY  WRITE 10 08:01:1234 0 EOF\n", Holders::Nobody},
        {"the user's process", "1: FLOCK  ADVISORY  WRITE 10 08:01:5678 0 EOF\n", Holders::User},
        {"another user's process", "1: FLOCK  ADVISORY  WRITE 20 08:01:5678 0 EOF\n",
         Holders::OthersOnly},
        {"a process of the user's without the file open (a number used again)",
         "1: FLOCK  ADVISORY  WRITE 30 08:01:5678 0 EOF\n", Holders::OthersOnly},
        {"a process gone", "1: FLOCK  ADVISORY  WRITE 40 08:01:5678 0 EOF\n", Holders::OthersOnly},
        {"another user's, and the user's waiting",
         "1: FLOCK  ADVISORY  WRITE 20 08:01:5678 0 EOF\n"
         "1: -> FLOCK  ADVISORY  WRITE 10 08:01:5678 0 EOF\n",
         Holders::OthersOnly},
        {"the same inode on another device beside the file's own",
         "1: FLOCK  ADVISORY  WRITE 10 08:02:5678 0 EOF\n"
         "2: FLOCK  ADVISORY  WRITE 20 08:01:5678 0 EOF\n",
         Holders::OthersOnly},
        {"another user's lock of another kind", "1: POSIX  ADVISORY  WRITE 20 08:01:5678 0 EOF\n",
         Holders::Nobody},
        {"the user's beside another user's lock of another kind",
         "1: POSIX  ADVISORY  WRITE 20 08:01:5678 0 EOF\n"
         "2: FLOCK  ADVISORY  WRITE 10 08:01:5678 0 EOF\n",
         Holders::User},
        {"a file system showing another device only",
         "1: FLOCK  ADVISORY  WRITE 10 00:2f:5678 0 EOF\n", Holders::User},
    };
    TestRecord record;
    record.users = {{10, kUser}, {20, kOther}, {30, kUser}};
    record.opened = {{10, true}, {20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record.table = c.table;
        EXPECT_EQ(lockHolders(file, kUser, record), c.holders);
    }
}

} // namespace
} // namespace korimaru

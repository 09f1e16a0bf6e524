// "Another user can write": the one rule of the lock, the notice log and the
// settings file, and the private group it lets pass.

#include "LockFixture.h"
#include "platform/AnotherUser.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::kOther;
using testing::kUser;
using testing::TestAccounts;

// Private is the answer that needs proof: the group must be the user's primary one, carry the
// user's name and hold nobody else, and a list or look-up that fails counts as not private.
TEST(UserAccountTest, AGroupIsPrivateOnlyWhereItHoldsNobodyElse) {
    struct Case {
        const char* what;
        std::function<void(TestAccounts&)> set;
        gid_t group;
        bool isPrivate;
    };
    // Each row changes at most one thing in a fresh TestAccounts, so a wrong answer points to a
    // single condition.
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
             // The guest appears in no member list; only the gid in its account entry ties it to
             // the group, so reading the groups alone would miss it.
             a.accounts.push_back({kOther + 1, kUser, "guest", "/"});
         },
         kUser, false},
        {"a second entry of that gid listing another",
         [](TestAccounts& a) {
             // The first entry of the gid stays as it was, so a look-up that stopped at the first
             // match would wrongly answer private.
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
        // The change goes into this round's own accounts, so no row sees what an earlier one set.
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
    // Owner, group bits and other bits each decide on their own. 0703 gives others write (3 is
    // write and search), while 0770 depends on the group: kUser is private and passes, kOther does
    // not. 01777 shows that neither the superuser as owner nor the sticky bit excuses write for
    // others.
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
        // Zeroed first, so the answer cannot hang on a field left unset; only owner, group and
        // mode are filled in.
        struct stat info {};
        info.st_uid = c.owner;
        info.st_gid = c.group;
        info.st_mode = S_IFDIR | c.mode;
        EXPECT_EQ(anotherUserCanWrite(info, kUser, accounts), c.anotherCan);
    }
}

// The system's own lists end as glibc ends them (ENOENT, or no entry and no
// error): read whole, not failed.
TEST(UserAccountTest, TheSystemsListsAreReadWhole) {
    const auto accounts = systemAccounts().allAccounts();
    // Must stop the test here, since the next check dereferences the optional.
    ASSERT_TRUE(accounts.has_value());
    // An entry for uid 0 shows that the list holds real accounts; an empty one would also have a
    // value.
    EXPECT_TRUE(std::any_of(accounts->begin(), accounts->end(),
                            [](const Account& a) { return a.uid == 0; }));
    EXPECT_TRUE(systemAccounts().allGroups().has_value());
    EXPECT_TRUE(accountListsReadable());
}

} // namespace
} // namespace korimaru

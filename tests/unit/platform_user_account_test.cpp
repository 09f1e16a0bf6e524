// A folder its group may write is another user's to write unless the group is
// the user's private group: the user's primary group, named after the user,
// listing nobody else.

#include "platform/UserAccount.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korimaru {
namespace {

struct GroupCase {
    const char* what;
    gid_t group;
    std::string name;
    std::vector<std::string> members;
    bool isPrivate;
};

TEST(UserAccountTest, OnlyTheUsersOwnNamedPrimaryGroupWithNobodyElseIsPrivate) {
    // The account "alice", primary group 1000.
    const std::vector<GroupCase> cases = {
        {"the primary group, named after the user, no members", 1000, "alice", {}, true},
        {"the user listed as its only member", 1000, "alice", {"alice"}, true},
        {"another user listed as a member", 1000, "alice", {"bob"}, false},
        {"the user and another listed", 1000, "alice", {"alice", "bob"}, false},
        {"the primary group under another name", 1000, "staff", {}, false},
        {"a name that only begins like the user's", 1000, "alice2", {}, false},
        {"a group of the user's name that is not the primary one", 1001, "alice", {}, false},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isPrivateGroupOf("alice", 1000, c.group, c.name, c.members), c.isPrivate);
    }
    // An account without a name has no private group.
    EXPECT_FALSE(isPrivateGroupOf("", 1000, 1000, "", {}));
}

} // namespace
} // namespace korimaru

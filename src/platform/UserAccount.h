#pragma once

// What the system's account databases (passwd and group) say of the user this
// process runs as. An interface, so tests can give any database, a failing one
// included.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korimaru {

struct Account {
    uid_t uid = 0;
    gid_t primaryGroup = 0;
    std::string name;
    std::string home;
};

struct GroupEntry {
    gid_t gid = 0;
    std::string name;
    std::vector<std::string> members;
};

// One account looked up: found, no entry for it, or a look-up that failed
// (a name service that did not answer, no descriptors left): `error` is the
// system's error number then.
struct AccountLookUp {
    enum class Status { Found, NoEntry, Failed };
    Status status = Status::NoEntry;
    Account account;
    int error = 0;
};

class AccountDatabase {
public:
    virtual ~AccountDatabase() = default;
    // The entry of the user `uid` in the password database.
    virtual AccountLookUp account(uid_t uid) const = 0;
    // Every entry of the password database, or nothing when it cannot be read
    // whole (a look-up error on the way).
    virtual std::optional<std::vector<Account>> allAccounts() const = 0;
    // Every entry of the group database, or nothing when it cannot be read
    // whole.
    virtual std::optional<std::vector<GroupEntry>> allGroups() const = 0;
};

// The system's own databases (getpwuid_r, getpwent_r, getgrent_r).
class SystemAccountDatabase final : public AccountDatabase {
public:
    AccountLookUp account(uid_t uid) const override;
    std::optional<std::vector<Account>> allAccounts() const override;
    std::optional<std::vector<GroupEntry>> allGroups() const override;
};

// One SystemAccountDatabase for the whole program.
const AccountDatabase& systemAccounts();

// The home folder of this process's user (its effective user id) as the
// password database gives it, whatever $HOME says; empty when the user has no
// entry there or the look-up fails.
std::string accountHomeFolder(const AccountDatabase& accounts = systemAccounts());

// Whether the group `group` is the private group of the user `uid`: the
// user's primary group, named after the user, that no other account has as
// its primary group and whose entries (a gid may have more than one) list no
// member but the user. Such a group holds nobody else, so that what it may
// write no other user may (a umask of 002 is common where each user has one).
// False whenever a database cannot be read whole, or the user has no entry.
bool isPrivateGroupOf(uid_t uid, gid_t group, const AccountDatabase& accounts = systemAccounts());

// Whether both lists (every account, every group) can be read whole: where
// not, no group can be told private. A list that a name service ends early
// without an error (one that does not enumerate) cannot be told from a whole
// one.
bool accountListsReadable(const AccountDatabase& accounts = systemAccounts());

} // namespace korimaru

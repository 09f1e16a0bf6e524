#pragma once

// What the system's password database says of the user this process runs as.

#include <string>
#include <sys/types.h>
#include <vector>

namespace korimaru {

// The home folder of this process's user (its effective user id) as the
// password database gives it, whatever $HOME says; empty when the user has no
// entry there.
std::string accountHomeFolder();

// Whether the group `group` (its number, name and listed members) is the
// private group of the account `account` whose primary group is `primary`:
// the account's primary group, named after the account, listing no member but
// the account. Such a group holds nobody else, so that what it may write no
// other user may (a umask of 002 is common where each user has one).
bool isPrivateGroupOf(const std::string& account, gid_t primary, gid_t group,
                      const std::string& groupName, const std::vector<std::string>& members);

// Whether the group `group` is the private group of this process's user (its
// effective user id), as the password and group databases give them; false
// when either has no entry.
bool isAccountPrivateGroup(gid_t group);

} // namespace korimaru

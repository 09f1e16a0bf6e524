#pragma once

// The one rule for "another user can write", shared by every file and folder
// korimaru trusts (the single-instance lock and its way, the notice log's
// folder, the settings file and its folder):
//
//   A file or folder can be written by another user when a user other than
//   this process's user and the superuser owns it, when others may write it,
//   or when its group may write it and that group is not the user's private
//   group (isPrivateGroupOf: the user's primary group, named after the user,
//   no other account's primary group, listing nobody else).
//
// It is judged on a `struct stat` taken with fstat of the descriptor held,
// so that what is judged is what is used. Access control lists are not
// looked at.

#include "platform/UserAccount.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace korimaru {

// Whether a user other than `self` (by default this process's effective user)
// and the superuser can change what `info` describes.
bool anotherUserCanWrite(const struct stat& info,
                         const AccountDatabase& accounts = systemAccounts());
bool anotherUserCanWrite(const struct stat& info, uid_t self, const AccountDatabase& accounts);

} // namespace korimaru

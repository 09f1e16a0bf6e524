/*
 * Tests the owner, then the write bit for others, then the group's, and stops at the first that
 * lets another user write.
 */
#include "platform/AnotherUser.h"

#include <unistd.h>

namespace korimaru {

bool anotherUserCanWrite(const struct stat& info, const AccountDatabase& accounts) {
    return anotherUserCanWrite(info, ::geteuid(), accounts);
}

bool anotherUserCanWrite(const struct stat& info, uid_t self, const AccountDatabase& accounts) {
    if (info.st_uid != self && info.st_uid != 0) {
        return true;
    }
    if ((info.st_mode & S_IWOTH) != 0) {
        return true;
    }
    // The group is looked up only when its write bit is set.
    return (info.st_mode & S_IWGRP) != 0 && !isPrivateGroupOf(self, info.st_gid, accounts);
}

} // namespace korimaru

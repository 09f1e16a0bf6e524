#pragma once

// The one path walker of every file korimaru trusts: a path is walked one
// name at a time, each name looked at itself (never through a link) and each
// folder held open from the moment it is looked at, so that a link put in its
// place afterwards leads nowhere; the caller opens, makes or renames the last
// name in the folder held. Only symbolic links this process's user owns are
// followed, and the superuser's where they stand for a folder (/home leading
// to /usr/home, say: no one else can make them, and a system may rest on
// them). The walk looks at each link's owner itself, so this holds whatever
// the system's protection of links in shared folders is set to.

#include "platform/Descriptor.h"
#include "platform/UserAccount.h"

#include <string>

namespace korimaru {

enum class WalkFailure {
    None,
    Missing,        // a name on the way is missing (or is no folder where one is needed)
    NoPermission,   // a folder on the way may not be searched (`at` is that folder)
    LinkLoop,       // more than kMaxLinks links, or a circle of them
    OthersLink,     // a symbolic link that another user owns (`at` is the link)
    NotAFolder,     // with judgeFolders: something else where a folder is needed
    OthersFolder,   // with judgeFolders: a folder that another user owns
    OthersCanWrite, // with judgeFolders: a folder that another user can write
    AccountsUnread, // with judgeFolders: a folder its group may write, the accounts unread
    CannotMake,     // with makeFolders: `name` could not be made in the folder `at`
    Error,          // any other failure of the system (`error`)
};

struct WalkRules {
    // The superuser's link is followed as the last name too (a file only
    // read, which the superuser may lay out as a link to a file of its own).
    bool superuserLinkAsLast = false;
    // Every folder reached must be this user's or the superuser's and no
    // other user may write it (anotherUserCanWrite), the root folder
    // included; a sticky folder (/tmp) passes, for what follows it is judged.
    bool judgeFolders = false;
    // Folders missing on the way (never the last name) are made, open to this
    // user only.
    bool makeFolders = false;
    const AccountDatabase* accounts = &systemAccounts();
};

// Where a walk ended: the folder held and the last name in it (no link, or
// nothing yet), or why it stopped.
struct Walked {
    Descriptor folder; // O_PATH
    std::string name;
    std::string shown; // the folder held, as a path, for a person to read
    WalkFailure failure = WalkFailure::None;
    int error = 0;       // the system's error number, where there is one
    std::string at;      // the folder or entry the failure concerns
    std::string viaLink; // the last link followed before `at`, if any
    bool ok() const { return failure == WalkFailure::None; }
};

// Walks `path` from the root folder (or the working folder, for a relative
// one).
Walked walkPath(const std::string& path, const WalkRules& rules);

// Walks `rest` on from the folder where the walk `start` ended.
Walked walkFrom(Walked start, const std::string& rest, const WalkRules& rules);

} // namespace korimaru

#pragma once

// What starts that were killed leave behind the lock: a fresh file never put
// in place (empty, private, locked by nobody), or a folder an older way of
// locking used. Only such are removed, and only the user's; another user's
// are never removed.

#include <functional>
#include <string>

namespace korimaru {

// Whether `entry` is "<base>.XXXXXX" (six letters or digits, as
// randomSiblingName makes them) or "<base>.<exact>".
bool leftoverOf(const std::string& entry, const std::string& base, const char* exact = nullptr);

// Removes the leftovers of the user's for which `isLeftover` holds in the
// lock's folder `folder`, or `beside` it (in the folder above; folders only
// there): empty private files that no one locks, and empty folders (or ones
// holding nothing but such a file named korimaru.lock). Another user's are
// never removed: they refuse the start, and the reason (in Japanese, naming
// `lockFolder`) is returned, unless `othersAllowed` (the shared /tmp, where
// anyone may make any name). Empty when the start may go on.
std::string cleanLeftovers(int folder, const std::string& lockFolder, bool beside,
                           const std::function<bool(const std::string&)>& isLeftover,
                           bool othersAllowed = false);

} // namespace korimaru

#pragma once

// The Japanese reasons of the single-instance lock are written with %1, %2
// ... for the paths and system errors they name.

#include "platform/PathWalk.h"

#include <initializer_list>
#include <string>

namespace korimaru {

// `pattern` with %1, %2 ... replaced by `values` in order.
std::string lockText(std::string pattern, std::initializer_list<std::string> values);

// The system error `error` in Japanese.
std::string lockError(int error);

// Why the folder `folder`, which its group may write, cannot be judged: the
// lists of accounts and groups could not be read whole.
std::string accountsUnread(const std::string& folder);

// Why the walk from the home down to the lock stopped: the folder to fix,
// and for one reached through a link, the link too.
std::string wayReason(const Walked& walked);

} // namespace korimaru

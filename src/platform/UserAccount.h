#pragma once

// What the system's password database says of the user this process runs as.

#include <string>

namespace korimaru {

// The home folder of this process's user (its effective user id) as the
// password database gives it, whatever $HOME says; empty when the user has no
// entry there.
std::string accountHomeFolder();

} // namespace korimaru

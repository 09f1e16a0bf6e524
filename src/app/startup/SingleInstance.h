#pragma once

// The start-up road's single-instance test over the instance lock.

#include "platform/InstanceLock.h"

namespace korimaru {

// True when another instance of this user runs. A lock that cannot be made
// tells nothing about another instance, so it throws StartupRefused instead,
// carrying the reason (also said on the terminal): start-up then ends with
// its error message and that reason, not with "korimaru is already running".
bool anotherInstanceRunning(InstanceLock& lock);

} // namespace korimaru
